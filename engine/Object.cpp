/*
 * Keeps the tree of objects and runs their components' callbacks as activity changes. An object
 * owns its children and components, and the World owns the roots. SetActive, SetParent,
 * AttachComponent and SetEnabled share one rule: Awake runs once, then OnEnable and OnDisable
 * alternate, tracked by awake_ and enabledCalled_. Positions, rotations and scales are stored
 * locally and combined up the parent chain on demand, unless a RectTransform supplies the
 * position.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- Component

std::uint32_t detail::TypeIndexOf(const Component& c) {
    // Numbers types in the order they are first met: 0, 1, 2 and so on. A known type keeps its
    // number.
    static std::unordered_map<std::type_index, std::uint32_t> indices;
    auto [it, added] = indices.try_emplace(std::type_index(typeid(c)), static_cast<std::uint32_t>(indices.size()));
    return it->second;
}

// The world's update list may still hold this component: it collects again.
Component::~Component() {
    ++freedCount_;
    Object::StructureChanged();
}

// Reaching this base body is taken to mean there is no update work, so CollectActive later leaves
// the component out. The object's count drops only for a started component; one not yet started
// must still be collected.
void Component::Update() {
    if (updateIsEmpty_) return;
    updateIsEmpty_ = true;
    if (started_ && object_) --object_->mayUpdate_;
}

World* Component::world() const { return object_ ? object_->world() : nullptr; }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Object::StructureChanged();
    // Without an active object in a world only the flag changes; PropagateActivation makes the
    // calls when the object becomes active.
    if (!object_ || !object_->ActiveInHierarchy() || !object_->world()) return;
    if (on) {
        if (!awake_) {
            awake_ = true;
            Awake();
        }
        // Awake may have disabled the component again, so enabled_ is read once more. The mark is
        // set before the call, so a nested SetEnabled does not repeat OnEnable.
        if (!enabledCalled_ && enabled_) {
            enabledCalled_ = true;
            OnEnable();
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    if (auto* w = world()) w->Invoke(this, name, delay, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
    if (auto* w = world()) w->CancelInvoke(this, &name);
}
void Component::CancelInvoke() {
    if (auto* w = world()) w->CancelInvoke(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    auto* w = world();
    return w && w->IsInvoking(this, name);
}
void Component::StartSequence(const std::string& name, Sequence seq) {
    // As with a coroutine on an inactive object, nothing starts.
    if (!object_ || !object_->ActiveInHierarchy() || !world()) return;
    world()->StartSequence(this, name, std::move(seq));
}
void Component::StopSequence(const std::string& name) {
    if (auto* w = world()) w->StopSequences(this, &name);
}
void Component::StopAllSequences() {
    if (auto* w = world()) w->StopSequences(this, nullptr);
}
bool Component::IsSequenceRunning(const std::string& name) const {
    auto* w = world();
    return w && w->IsSequenceRunning(this, name);
}

// ---------------------------------------------------------------- Object

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
    // Children first, so that their anchors clear before ours.
    children_.clear();
    components_.clear();
    StructureChanged();
}

// The answer is kept until hierarchyEpoch_ moves on, so repeated questions cost one comparison.
// Otherwise the walk up stops at the first object switched off.
bool Object::ActiveInHierarchy() const {
    if (activeEpoch_ == hierarchyEpoch_) return activeCached_;
    bool on = true;
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) {
            on = false;
            break;
        }
    activeCached_ = on;
    activeEpoch_ = hierarchyEpoch_;
    return on;
}

void Object::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = ActiveInHierarchy();
    activeSelf_ = on;
    HierarchyChanged();
    PropagateActivation(was);
}

void Object::PropagateActivation(bool wasActive) {
    bool now = ActiveInHierarchy();
    if (now == wasActive) return;
    if (!world_) return;
    if (now) {
        // Awake and enable this object's components, then the children's, in order.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            // Fetched by index each round, as a callback may attach a component and reallocate the
            // vector. One added that way is visited too, and its marks keep it from being called
            // twice.
            Component* c = components_[i].get();
            if (c->destroyed_ || !ActiveInHierarchy()) continue;
            if (!c->awake_) {
                c->awake_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enabledCalled_ && ActiveInHierarchy()) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        }
        for (std::size_t i = 0; i < children_.size(); ++i) {
            Object* ch = children_[i].get();
            if (ch->activeSelf_) ch->PropagateActivation(false);
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
        world_->OnObjectDeactivated(this);
        for (std::size_t i = 0; i < children_.size(); ++i) {
            Object* ch = children_[i].get();
            if (ch->activeSelf_) ch->PropagateActivation(true);
        }
    }
}

void Object::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->typeIndex_ = detail::TypeIndexOf(*raw);
    if (auto* r = ComponentCast<RectTransform>(raw)) rect_ = r;
    components_.push_back(std::move(c));
    if (!(raw->started_ && raw->updateIsEmpty_)) ++mayUpdate_;
    StructureChanged();
    if (world_ && ActiveInHierarchy()) {
        // Awake runs even for a disabled component; OnEnable needs enabled_. In an inactive object
        // both wait for PropagateActivation.
        raw->awake_ = true;
        raw->Awake();
        if (raw->enabled_ && !raw->enabledCalled_ && !raw->destroyed_ && ActiveInHierarchy()) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
    }
}

void Object::SetWorldRecursive(World* w) {
    world_ = w;
    StructureChanged();
    for (auto& ch : children_) ch->SetWorldRecursive(w);
}

// Moves the object, with its subtree, to the end of newParent's children, or of the world's roots
// for null. Only the position can be kept: local rotation and scale stay as they are and combine
// with the new parent's.
void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsDescendantOf(this)) return;  // would make a cycle
    World* w = world_ ? world_ : (newParent ? newParent->world_ : nullptr);
    if (!w) return;
    // Activity and position are read while the old parent still applies; after the move they would
    // describe the new place.
    bool was = ActiveInHierarchy();
    Vec3 worldPos = position();
    std::unique_ptr<Object> self;
    auto& from = parent_ ? parent_->children_ : w->roots_;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    if (!self) return;
    parent_ = newParent;
    HierarchyChanged();
    auto& to = newParent ? newParent->children_ : w->roots_;
    to.push_back(std::move(self));
    if (worldPositionStays) SetPosition(worldPos);
    PropagateActivation(was);
}

// Takes the first child matching each name and does not go back to try a later one of the same
// name. "a/b" looks for a, then for b below it; an empty path gives this object.
Object* Object::Find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == head) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(cur);
}

// Depth first: a match deep under the first child wins over a direct second child. This object
// itself is not tested.
Object* Object::FindDeep(std::string_view name) const {
    for (auto& ch : children_) {
        if (ch->name_ == name) return ch.get();
        if (auto* p = ch->FindDeep(name)) return p;
    }
    return nullptr;
}

std::size_t Object::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Object::SetSiblingIndex(std::size_t index) {
    if (!world_) return;
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    std::size_t cur = SiblingIndex();
    auto self = std::move(list[cur]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(cur));
    // The index counts places after the removal: in A, B, C, moving A to 2 leaves B, C and gives
    // B, C, A. Too large an index, as from SetAsLastSibling, means the end.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    StructureChanged();
}

void Object::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }

bool Object::IsDescendantOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

std::string Object::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

namespace {
// Counter-clockwise with y up: (1, 0) by 90 degrees gives (0, 1).
Vec2 RotateBy(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* o = parent_; o; o = o->parent_) s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
    return s;
}

float Object::worldRotation() const {
    float r = localRotation_;
    for (const Object* o = parent_; o; o = o->parent_) r += o->localRotation_;
    return r;
}

// Scales, then rotates, then shifts: local (1, 0) with scale 2, rotation 90 and position (5, 5)
// gives (5, 7).
Vec3 Object::TransformPoint(Vec3 local) const {
    Vec3 s = lossyScale();
    Vec2 v = RotateBy({local.x * s.x, local.y * s.y}, worldRotation());
    Vec3 p = position();
    return {p.x + v.x, p.y + v.y, p.z + local.z * s.z};
}

// Undoes TransformPoint in reverse order, so (5, 7) in that example returns to (1, 0). An axis
// scaled to zero cannot be undone and gives 0.
Vec3 Object::InverseTransformPoint(Vec3 world) const {
    Vec3 p = position();
    Vec2 v = RotateBy({world.x - p.x, world.y - p.y}, -worldRotation());
    Vec3 s = lossyScale();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(world.z - p.z, s.z)};
}

// With a RectTransform its pivot is the position and localPosition_ is not used. Otherwise the
// parent's position is worked out first, and so on up the chain.
Vec3 Object::position() const {
    if (rect_) return rect_->WorldPivot();
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

void Object::SetPosition(Vec3 world) {
    if (rect_) {
        rect_->SetWorldPivot(world);
        return;
    }
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

// An object switched off hides its whole subtree. For updates, started components marked empty are
// left out, and a zero mayUpdate_ skips this object's list but not its children.
void Object::CollectActive(std::vector<Component*>& out, bool forUpdate) {
    if (!activeSelf_) return;
    if (!forUpdate || mayUpdate_ > 0)
        for (auto& c : components_)
            if (c->enabled_ && !c->destroyed_ && !(forUpdate && c->started_ && c->updateIsEmpty_)) out.push_back(c.get());
    for (auto& ch : children_) ch->CollectActive(out, forUpdate);
}

}  // namespace engine
