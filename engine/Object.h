#pragma once
// Scene objects and components.
//
// An Object has a name, its own active flag, a parent, ordered children, a transform and a list
// of components. It is active in the hierarchy when its own flag and every parent's are set.
// Components get their hooks in this order:
//   Awake      once, the first time the object is active in the hierarchy
//   OnEnable   whenever it becomes active and enabled
//   Start      once, before its first Update (frame step 4)
//   Update     every frame while active and enabled
//   OnDisable  whenever it stops being active and enabled
//   OnDestroy  once, when the deferred destroy is carried out (after OnDisable)
// plus OnApplicationPause(bool), OnApplicationFocus(bool) and OnApplicationQuit for every active
// component.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class World;
class Object;
class Component;
class RectTransform;
class Sequence;

// Maps template objects and components to their copies while a template is cloned, so that a
// copied component can point its references at the copy's own parts.
class CloneMap {
public:
    void Add(const Trackable* from, Trackable* to) { map_[from] = to; }
    template <class T>
    Ref<T> Remap(const Ref<T>& r) const {
        T* p = r.Get();
        if (!p) return r;
        auto it = map_.find(static_cast<const Trackable*>(p));
        if (it == map_.end()) return r;  // points outside the template: keep it
        return Ref<T>(static_cast<T*>(it->second));
    }

private:
    std::unordered_map<const Trackable*, Trackable*> map_;
};

namespace detail {
// Component look-ups without walking the run-time type information on every call. Each
// component gets a dense index of its most-derived type when it is attached; for every target
// type T a table, indexed by that type index, remembers whether the cast succeeds and by which
// pointer offset. The first look-up of a (type, T) pair asks dynamic_cast once; later ones are
// an array read. The offset from a complete object to one of its bases is the same for every
// object of that complete type, so the cached offset is exact, including for interfaces reached
// through multiple inheritance. The engine runs on one thread; so do these tables.
inline constexpr std::int32_t kCastUnknown = INT32_MIN;
inline constexpr std::int32_t kCastFails = INT32_MIN + 1;
std::uint32_t TypeIndexOf(const Component& c);
template <class T>
std::vector<std::int32_t>& CastTable() {
    static std::vector<std::int32_t> table;
    return table;
}
}  // namespace detail

// dynamic_cast<T*>(c) for an attached component (or any component: unattached ones take the
// slow path), answered from the per-type tables.
template <class T>
T* ComponentCast(Component* c);

class Component : public Trackable {
public:
    Component() = default;
    // A copy (made when a template is cloned) starts fresh: not attached, not awake, not started.
    Component(const Component& o) : Trackable(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object* object() const { return object_; }
    World* world() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    bool started() const { return started_; }
    bool destroyPendingOrGone() const { return destroyPending_ || destroyed_; }

    // Delayed calls by name, in game time. A call whose owner is destroyed is dropped.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Timed sequences by name. They stop when this component's object is deactivated or
    // destroyed. The coroutine runs at once up to its first wait.
    void StartSequence(const std::string& name, Sequence seq);
    void StopSequence(const std::string& name);
    void StopAllSequences();
    bool IsSequenceRunning(const std::string& name) const;

    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    // Called on the copy after a whole template has been cloned.
    virtual void OnCloned(const CloneMap&) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A class that does not override Update reaches this one, which marks it: from then on the
    // frame's update list leaves the component out (most components only hold data).
    virtual void Update();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The application's window lost or regained the focus (another window took it) while it
    // stays on screen.
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Object;
    friend class World;
    template <class T>
    friend T* ComponentCast(Component* c);
    static constexpr std::uint32_t kNoTypeIndex = UINT32_MAX;
    std::uint32_t typeIndex_ = kNoTypeIndex;  // most-derived type, set when attached
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool updateIsEmpty_ = false;
    // Components freed so far (the frame's update list checks it while its hooks run).
    static inline std::uint64_t freedCount_ = 0;
};

// Every concrete component derives from ComponentOf<Self> so that templates can be cloned.
template <class Self>
class ComponentOf : public Component {
public:
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

class Object : public Trackable {
public:
    explicit Object(std::string name = "Object");
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    World* world() const { return world_; }

    // Activation.
    bool activeSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool on);

    // Hierarchy.
    Object* parent() const { return parent_; }
    void SetParent(Object* newParent, bool worldPositionStays = false);
    std::size_t ChildCount() const { return children_.size(); }
    Object* GetChild(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    // Finds a descendant by a path of names separated by '/' ("Panel/Button"), inactive included.
    Object* Find(std::string_view path) const;
    // Finds the first descendant with this name anywhere below, depth first.
    Object* FindDeep(std::string_view name) const;
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t i);
    void SetAsLastSibling();
    bool IsDescendantOf(const Object* ancestor) const;
    std::string Path() const;

    // Transform. Rotation is about the view axis, in degrees.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    void Rotate(float degrees) { localRotation_ += degrees; }
    // World position: for canvas objects (with a RectTransform) in canvas units.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float worldRotation() const;
    // Conversions between this object's local frame and the world.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = ComponentCast<T>(c.get()); p && !c->destroyed_) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = ComponentCast<T>(c.get()); p && !c->destroyed_) out.push_back(p);
        return out;
    }
    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (auto& ch : children_)
            if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto* p : GetComponents<T>()) out.push_back(p);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* p = o->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    RectTransform* rectTransform() const { return rect_; }

    bool destroyPending() const { return destroyPending_; }
    // Used while cloning a template: attach without waking anything.
    void AttachForClone(std::unique_ptr<Component> c) { AttachComponent(std::move(c)); }
    void AdoptForClone(std::unique_ptr<Object> child) {
        child->parent_ = this;
        children_.push_back(std::move(child));
        HierarchyChanged();
    }
    // Survives a scene load (only meaningful on root objects).
    bool dontDestroyOnLoad = false;

    // Counts every change to the scene's structure, in any world: an object made, freed,
    // activated, deactivated, moved to another parent or sibling place; a component attached,
    // enabled, disabled or freed. While it stays the same, every object keeps its parent, its
    // children in order, its components in order and their enabled flags (a destroy that is
    // only pending is not a change yet). The world's frame keeps its update list from frame to
    // frame by it; tools may keep what they looked up by it too.
    static std::uint64_t StructureEpoch() { return structureEpoch_; }

private:
    friend class World;
    friend class Component;
    void AttachComponent(std::unique_ptr<Component> c);
    void SetWorldRecursive(World* w);
    void PropagateActivation(bool wasActive);
    // The enabled components of this object and its active descendants; with `forUpdate`, less
    // those already started whose class has no Update of its own.
    void CollectActive(std::vector<Component*>& out, bool forUpdate = false);

    std::string name_;
    World* world_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform* rect_ = nullptr;
    // Components that may still be updated: all but those started whose class has no Update
    // (never fewer; the update list's collection passes over an object without any).
    std::uint32_t mayUpdate_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    // ActiveInHierarchy is asked for every component every frame; its answer is remembered until
    // any object's active flag or parent changes (the epoch counts those changes).
    static inline std::uint64_t hierarchyEpoch_ = 1;
    static inline std::uint64_t structureEpoch_ = 1;
    static void StructureChanged() { ++structureEpoch_; }
    static void HierarchyChanged() {
        ++hierarchyEpoch_;
        ++structureEpoch_;
    }
    mutable std::uint64_t activeEpoch_ = 0;
    mutable bool activeCached_ = false;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0;
};

template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;  // Component itself or one of its bases: no look-up at all
    } else {
        if (!c) return nullptr;
        const std::uint32_t i = c->typeIndex_;
        auto& table = detail::CastTable<T>();
        if (i < table.size()) {
            const std::int32_t v = table[i];
            if (v == detail::kCastFails) return nullptr;
            if (v != detail::kCastUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + v);
        }
        T* p = dynamic_cast<T*>(c);
        if (i == Component::kNoTypeIndex) return p;  // not attached yet: nothing to remember
        if (i >= table.size()) table.resize(i + 1, detail::kCastUnknown);
        table[i] = p ? static_cast<std::int32_t>(reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c))
                     : detail::kCastFails;
        return p;
    }
}

}  // namespace engine
