#pragma once
// Class-wide state: the static fields that live as long as the process (the singletons such as
// GameMain::main, the board's grids, the pools and flags, the start-up's and the storage's state,
// the engine's preference store and log). Each is declared in its class as any static member and
// defined once, in its class's .cpp, through QORB_CLASSWIDE, which registers the field together
// with its initializer. engine::classwide::ResetAll() then puts every registered field back to
// what a new start of the program gives it: no list of fields is kept anywhere else, and a field
// added this way is reset with the others without another line.
//
//   GameMain.h, in the class, as any static:   static GameMain* main;
//                                               static std::vector<engine::Ref<engine::Object>> BlockPool;
//   GameMain.cpp, where it used to be defined:  QORB_CLASSWIDE(GameMain::main, nullptr);
//                                               QORB_CLASSWIDE(GameMain::BlockPool);
//
// The field stays an ordinary static member, read and written as one (GameMain::main->...,
// GetPosition::AllGO[r][c]) at no cost. A macro at the definition, rather than a wrapper type,
// keeps every use as it is and the type where the class declares it (the definition takes it
// from there).
//
// The initializer is the field's constructor arguments, as in `Type field(arguments)`; none gives
// a value-initialised field (false, null, zero, empty). It is evaluated in the class's scope at
// the start and again at every reset, so a reset sees what a start would (a generator made under
// the seed the run has set, the function the class starts with). A class-wide table is a
// std::array, whose elements value-initialise (a C array cannot be initialised from a value).
//
// A reset gives the field a fresh value: by assignment where the type can be assigned, else by
// ending the old value and making the new one in its place (a type without assignment). Resets
// run in the order the program's start made the fields (within a file, top to bottom). A reset
// touches its own field only: what ending the old value does besides (a preference store that
// closes without saving, clips and objects let go) must not depend on another field.
//
// Not registered, by design: constants (constexpr, const tables), which are not state; and what
// the program that embeds the engine sets up before the game starts, which a reset must keep: the
// platform identity, the backends' hooks, the audio backend, the preference store's factory, the
// data and assets folders, the seed override of the generators, the current world.
#include <new>
#include <type_traits>
#include <vector>

namespace engine::classwide {

struct Field {
    const char* name;  // as written at the definition: "GameMain::main"
    const char* file;  // where it is defined
    int line;
    void* address;
    void (*reset)(void* address);
};

// Every registered field, in the order of registration.
const std::vector<Field>& Fields();
// The registered field at `address`, or null.
const Field* Find(const void* address);
// Every registered field back to its initializer, in the order of registration.
void ResetAll();

namespace detail {

void Enrol(const Field& field);

// T made from `args` by direct initialisation, as `T field(args...)` makes it (a single argument
// is not a cast: what that definition would refuse does not compile).
template <class T, class... Args>
    requires std::is_constructible_v<T, Args...>
T Construct(Args&&... args) {
    return T(static_cast<Args&&>(args)...);
}

template <class T, class Make>
void Refresh(void* address) {
    T* field = static_cast<T*>(address);
    if constexpr (std::is_move_assignable_v<T>) {
        *field = Make{}();
    } else {
        field->~T();
        ::new (static_cast<void*>(field)) T(Make{}());
    }
}

// Registers the field and gives its first value. `make` is the initializer as a function
// without captures (its closure type can be made again for each reset).
template <class T, class Make>
T First(T* field, const char* name, const char* file, int line, Make make) {
    static_assert(!std::is_array_v<T>, "a class-wide table is a std::array");
    static_assert(!std::is_const_v<T>, "a constant is not class-wide state: define it plainly");
    static_assert(std::is_empty_v<Make> && std::is_default_constructible_v<Make>, "the initializer captures nothing");
    Enrol({name, file, line, field, &Refresh<T, Make>});
    return make();
}

}  // namespace detail
}  // namespace engine::classwide

// Defines the class-wide field `field` (qualified as at any definition: GameMain::main) with the
// constructor arguments that follow, and registers it for engine::classwide::ResetAll().
#define QORB_CLASSWIDE(field, ...)                                                                    \
    decltype(field) field = ::engine::classwide::detail::First(&field, #field, __FILE__, __LINE__, [] { \
        return ::engine::classwide::detail::Construct<decltype(field)>(__VA_ARGS__);                  \
    })
