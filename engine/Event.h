#pragma once
// Multicast callbacks. Add appends a handler; Remove takes away the last registration of the
// same handler (by its key); Invoke calls every handler registered when the call starts (a
// handler removed during the call is still called this once, as with a delegate snapshot), so
// a handler may add or remove handlers, itself included, while it runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // A handler is identified by a key: the address of its receiver and a tag naming the
    // method, so the same method of the same receiver can be removed as in "-= handler".
    struct Key {
        const void* receiver = nullptr;
        std::uintptr_t tag = 0;
        bool operator==(const Key&) const = default;
    };

    void Add(Key key, Fn fn) { entries_.push_back(std::make_shared<Entry>(Entry{key, std::move(fn)})); }
    // Anonymous handlers can only be cleared, not removed one by one.
    void Add(Fn fn) { Add(Key{}, std::move(fn)); }
    template <class R>
    void Add(R* receiver, void (R::*method)(Args...)) {
        Add(KeyOf(receiver, method), [receiver, method](Args... a) { (receiver->*method)(a...); });
    }
    template <class R>
    void Remove(R* receiver, void (R::*method)(Args...)) { Remove(KeyOf(receiver, method)); }

    void Remove(Key key) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if ((*it)->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Clear() { entries_.clear(); }
    // Whether a handler with this key is registered (tools ask which receiver holds an event).
    bool Contains(Key key) const {
        for (const auto& e : entries_)
            if (e->key == key) return true;
        return false;
    }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot) e->fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    template <class R>
    static Key KeyOf(R* receiver, void (R::*method)(Args...)) {
        // Member pointers have no portable integer form; hash their bytes.
        std::uint64_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&method);
        for (std::size_t i = 0; i < sizeof(method); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        return Key{receiver, static_cast<std::uintptr_t>(h ^ (h >> 32))};
    }

private:
    struct Entry {
        Key key;
        Fn fn;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
