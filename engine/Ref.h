#pragma once
// Weak handles to scene objects and components. The scene owns everything; a Ref reads as
// empty once what it points at has been destroyed, which is how the game asks "is that block
// still there".
#include <cstddef>
#include <functional>
#include <memory>

namespace engine {

class Trackable;

struct Anchor {
    Trackable* target = nullptr;
};

// Base of everything a Ref can point at. Copying a Trackable gives the copy its own anchor.
class Trackable {
public:
    Trackable() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { anchor_->target = nullptr; }
    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

private:
    std::shared_ptr<Anchor> anchor_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : anchor_(p ? static_cast<const Trackable*>(p)->anchor() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : anchor_(o.anchorPtr()) {}

    T* Get() const {
        if (!anchor_ || !anchor_->target) return nullptr;
        return static_cast<T*>(anchor_->target);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() { anchor_.reset(); }
    // Two refs are equal when they point at the same live thing, or are both empty.
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    const std::shared_ptr<Anchor>& anchorPtr() const { return anchor_; }

private:
    std::shared_ptr<Anchor> anchor_;
};

// A type-erased weak handle, used where only "is the receiver still alive" matters.
class AnyRef {
public:
    AnyRef() = default;
    AnyRef(const Trackable* p) : anchor_(p ? p->anchor() : nullptr), bound_(p != nullptr) {}
    template <class T>
    AnyRef(const Ref<T>& r) : anchor_(r.anchorPtr()), bound_(r.anchorPtr() != nullptr) {}
    // Unbound refs (made from nothing) are always alive; bound ones only while the target is.
    bool Alive() const { return !bound_ || (anchor_ && anchor_->target); }
    bool Bound() const { return bound_; }
    const Trackable* Target() const { return anchor_ ? anchor_->target : nullptr; }

private:
    std::shared_ptr<Anchor> anchor_;
    bool bound_ = false;
};

}  // namespace engine
