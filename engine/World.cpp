/*
 * Owns the object tree and advances it one frame per Step: clock, input, posted work and UI come
 * first, then component hooks, delayed calls, sequences, tweens, and last the queued destroys and
 * the stored preferences. Destroying, cancelling and stopping mostly just set a flag; the entries
 * are removed at the end of the pass that walks them, so hooks may call back into the world in the
 * middle of a walk. Delayed calls, sequences and tweens each keep a checked reference to their
 * owner or target and are dropped once it is gone. They all read the one clock that Step sets at
 * its start. Tween handles and the static input functions at the end are thin lookups into this
 * state.
 */
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/Prefs.h"
#include "engine/Render.h"
#include "engine/UI.h"

namespace engine {

// Answers whether a component on the frame's update list is still alive. Free until a component
// is freed while the list is walked; then the world's live components are gathered (again after
// each further free) and looked up.
class World::LiveComponents {
public:
    explicit LiveComponents(const World& w) : world_(w), freedAt_(Component::freedCount_) {}
    bool Has(const Component* c) {
        if (Component::freedCount_ != freedAt_) {
            freedAt_ = Component::freedCount_;
            live_.clear();
            // The freed count is shared by all worlds, so a free in another world costs an extra
            // gather here but does not change the answer.
            for (auto& r : world_.roots_) Gather(*r);
            checking_ = true;
        }
        // The pointer is looked up by its address and not dereferenced, since it may already be
        // dangling. Once one free has been seen, checking_ stays on for the rest of the walk.
        return !checking_ || live_.count(c) != 0;
    }

private:
    void Gather(const Object& o) {
        for (auto& c : o.components_) live_.insert(c.get());
        for (auto& ch : o.children_) Gather(*ch);
    }
    const World& world_;
    std::uint64_t freedAt_;
    bool checking_ = false;
    std::unordered_set<const Component*> live_;
};

// One pending Invoke. owner tells whether the component still exists, while ownerPtr is just an
// address to compare in cancel and query calls. due is in scaled game time. cancelled also marks a
// call that has already been taken to run, so one flag decides removal.
struct World::DelayedCall {
    AnyRef owner;
    const Component* ownerPtr;
    std::string name;
    double due;
    std::function<void()> fn;
    bool cancelled = false;
};

// A started sequence together with the coroutine handle it owns. There is no destructor that frees
// the coroutine, so whoever removes an entry must call h.destroy() first, and state() must not be
// used after that because it lives inside the coroutine frame.
struct World::RunningSeq {
    AnyRef owner;
    const Component* ownerPtr;
    std::string name;
    Sequence::Handle h;
    SequenceState& state() { return h.promise().state; }
};

World::World() : ui_(std::make_unique<UISystem>(*this)) { current_ = this; }

World::~World() {
    tearingDown_ = true;
    // Give every component its disable and destroy hooks before anything is freed, so that
    // singletons can clear themselves.
    for (auto& r : roots_) TearDown(r.get());
    // Coroutine frames go before the objects: destroying a frame runs the destructors of its
    // locals, which may still refer to components. Captures held by delayed calls and tweens are
    // released before roots_ for the same reason.
    for (auto& s : seqs_)
        if (s->h) s->h.destroy();
    seqs_.clear();
    calls_.clear();
    tweens_.clear();
    roots_.clear();
    if (current_ == this) current_ = nullptr;
}


// A null parent makes a root. The parent's list or roots_ owns the object and the caller gets a
// plain pointer, which stays valid when that list grows because the list holds unique_ptrs. The
// structure change makes Step collect its update list again.
Object* World::CreateObject(const std::string& name, Object* parent) {
    auto o = std::make_unique<Object>(name);
    Object* raw = o.get();
    raw->world_ = this;
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(o));
    Object::StructureChanged();
    return raw;
}

namespace {
// Copies an object and its subtree depth first, noting each original and its copy in map and each
// new component in made. Anything already marked for destruction is left out, with its whole
// subtree if it is an object, and so has no entry in map. No hooks run here.
std::unique_ptr<Object> CloneTree(const Object* src, CloneMap& map, std::vector<Component*>& made) {
    auto o = std::make_unique<Object>(src->name());
    map.Add(src, o.get());
    o->SetActive(src->activeSelf());
    o->SetLocalPosition(src->localPosition());
    o->SetLocalScale(src->localScale());
    o->SetLocalRotation(src->localRotation());
    for (auto& c : src->components()) {
        if (c->destroyPendingOrGone()) continue;
        auto copy = c->CloneComponent();
        map.Add(c.get(), copy.get());
        made.push_back(copy.get());
        o->AttachForClone(std::move(copy));
    }
    for (auto& ch : src->children()) {
        if (ch->destroyPending()) continue;
        auto cc = CloneTree(ch.get(), map, made);
        o->AdoptForClone(std::move(cc));
    }
    return o;
}
}  // namespace

Object* World::Instantiate(const Object* tmpl, Object* parent) {
    if (!tmpl) return nullptr;
    CloneMap map;
    std::vector<Component*> made;
    auto copy = CloneTree(tmpl, map, made);
    // This waits until the whole tree is copied because a component may refer to one that is
    // cloned later: if a parent's component points at a child's, the pair for the child is not in
    // the map until CloneTree returns.
    for (auto* c : made) c->OnCloned(map);
    Object* raw = copy.get();
    raw->parent_ = parent;
    raw->SetWorldRecursive(this);
    (parent ? parent->children_ : roots_).push_back(std::move(copy));
    Object::StructureChanged();
    // Wake the copy as if it had just been activated.
    raw->PropagateActivation(false);
    return raw;
}

// Only marks and queues; the object stays in the tree and keeps working until CarryOutDestroys.
// The flag makes a second request do nothing. The queue holds a Ref because an immediate destroy
// may free the object before its turn comes.
void World::Destroy(Object* o) {
    if (!o || o->destroyPending_) return;
    o->destroyPending_ = true;
    pendingObjects_.push_back(Ref<Object>(o));
}

void World::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    pendingComponents_.push_back(Ref<Component>(c));
}

// Order matters here: an object's own components are disabled first, then its children are torn
// down completely, then its own components are destroyed, so a parent's OnDestroy runs after those
// of its descendants. Each flag changes before its hook, which keeps a nested call from running
// the same hook twice. Nothing is freed.
void World::TearDown(Object* o) {
    // Hooks only: disable everything active, then destroy every awakened component.
    for (auto& c : o->components_) {
        if (c->destroyed_) continue;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    for (auto& ch : o->children_) TearDown(ch.get());
    for (auto& c : o->components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        Object::StructureChanged();
        OnComponentGone(c.get());
        if (c->awake_) c->OnDestroy();
    }
}

void World::DestroyImmediate(Object* o) {
    if (!o) return;
    TearDown(o);
    CancelTweens(o);
    // The parent is read after the hooks have run, as one of them may have moved the object.
    // Tweens on descendants are not cancelled above; AdvanceTweens drops them when it finds their
    // target gone.
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == o) {
            list.erase(it);  // frees the object and its subtree
            break;
        }
}

void World::FlushDestroys() { CarryOutDestroys(); }

void World::CarryOutDestroys() {
    // Destroys requested while carrying these out wait for the next round of this loop.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        // Taking the list out lets hooks queue further destroys without growing the vector being
        // walked. Components are handled before objects, and a Ref that comes back null belongs to
        // something freed in the meantime.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& r : comps) {
            Component* c = r.Get();
            if (!c || c->destroyed_) continue;
            Object* o = c->object_;
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            c->destroyed_ = true;
            Object::StructureChanged();
            OnComponentGone(c);
            if (c->awake_) c->OnDestroy();
            if (o->rect_ == c) o->rect_ = nullptr;
            // When both flags are set, mayUpdate_ was already lowered for this component, as Step
            // does on starting one whose updateIsEmpty_ is set. Lowering it again would count the
            // same component twice.
            if (!(c->started_ && c->updateIsEmpty_)) --o->mayUpdate_;
            auto& list = o->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
        }
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& r : objs)
            if (Object* o = r.Get()) DestroyImmediate(o);
    }
}

// Splits at the first slash: for "a/b/c" the root must be named "a", and "b/c" is searched below
// it. Several roots may share a name, so a miss under one moves on to the next. Without a slash
// the first root with that name is returned.
Object* World::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* p = r->Find(path.substr(slash + 1))) return p;
    }
    return nullptr;
}

// Only the flag on a root counts, so keeping an object across scenes means keeping the whole tree
// it sits in. Destroy merely queues, which leaves roots_ unchanged during the loop. The old
// scene's destroy hooks have all run before build adds anything.
void World::LoadScene(const std::function<void(World&)>& build) {
    for (auto& r : roots_)
        if (!r->dontDestroyOnLoad) Destroy(r.get());
    CarryOutDestroys();
    if (build) build(*this);
}

// ---------------------------------------------------------------- frame

void World::StepFixed(int frames) {
    for (int i = 0; i < frames; ++i) Step(kFixedStep);
}

void World::Step(double dt) {
    MakeCurrent();
    // Written as a negated comparison so that NaN fails it as well as negative values. The frame
    // still runs in full, just with no time passing.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    // 1. Time.
    clock_.frameCount++;
    clock_.unscaledDeltaTime = dt;
    clock_.deltaTime = dt * clock_.timeScale;
    // A ring of the last eight unscaled steps; with recentCount_ at 8 the next value overwrites
    // slot 0. Until it is full, only the slots written so far are averaged: steps of 0.1, 0.2 and
    // 0.3 give 0.2, and a time scale of 0.5 then makes smoothDeltaTime 0.1.
    recentDt_[recentCount_++ % 8] = dt;
    int n = std::min(recentCount_, 8);
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += recentDt_[i];
    clock_.smoothDeltaTime = sum / n * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.realtime += dt;

    // 2. Input and posted work.
    input_ = std::move(nextInput_);
    // A moved-from snapshot has unspecified contents, so it is reset. This also keeps a press or
    // release from showing up again in the next frame.
    nextInput_ = InputSnapshot{};
    // Work posted while these run waits for the next frame. The two lists trade storage, so
    // that posting every frame (the host callback pump does) allocates no list.
    std::vector<std::function<void()>> posted;
    // After both swaps the local list holds the work, posted_ has the spare's storage to receive
    // new posts, and the spare has none. Once the work is done its larger buffer goes back to the
    // spare, so two buffers keep alternating.
    posted.swap(posted_);
    posted_.swap(postedSpare_);
    for (auto& fn : posted) fn();
    posted.clear();
    if (postedSpare_.capacity() < posted.capacity()) postedSpare_.swap(posted);

    // 3. UI.
    ui_->Dispatch();

    // 4. Start, then Update.
    // The update list is kept from frame to frame and collected again (a walk of the whole tree)
    // only when the scene's structure changed (Object::StructureEpoch). While the hooks
    // run it is taken out of the member (a hook that steps the world again collects its own) and
    // handed back afterwards.
    const bool kept = updateListKept_ && updateListEpoch_ == Object::structureEpoch_;
    std::vector<Component*> list;
    list.swap(updateList_);
    updateListKept_ = false;
    // Read before any hook runs. Comparing against it later tells whether a hook created,
    // destroyed or otherwise changed something, and so whether the list can be trusted without
    // checking and kept.
    const std::uint64_t builtAt = Object::structureEpoch_;
    if (!kept) {
        list.clear();
        for (auto& r : roots_) r->CollectActive(list, true);
    }
    // A hook that frees components (an immediate destroy, a scene load) leaves pointers to freed
    // components further down the list: from then on each is looked for among the live ones.
    LiveComponents live(*this);
    bool emptyUpdates = false;
    // A kept list whose components had all started has none to start (none joined it since).
    bool allStarted = true;
    // All pending Start calls are made before the first Update of the frame, so an Update can rely
    // on the Start of the other components on the list that were active. A component that an
    // earlier Start disabled is left unstarted and clears allStarted, which makes the next frame
    // look again.
    if (!kept || !updateListAllStarted_)
        for (Component* c : list) {
            if (!live.Has(c) || c->started_) continue;
            if (c->IsActiveAndEnabled()) {
                // Set before the hook, so that a Start which steps the world again does not start
                // the same component twice.
                c->started_ = true;
                if (c->updateIsEmpty_) --c->object_->mayUpdate_;  // its Update was called early
                c->Start();
            } else {
                allStarted = false;
            }
        }
    for (Component* c : list) {
        if (!live.Has(c)) continue;
        if (c->updateIsEmpty_) {
            emptyUpdates = true;  // no Update of its own: it leaves the list below
            continue;
        }
        // While the structure is as it was when the list was made, every component on it is
        // still active and enabled (that is what put it there).
        if (c->started_ && (Object::structureEpoch_ == builtAt || c->IsActiveAndEnabled())) c->Update();
    }
    if (!updateListKept_) {  // (a nested step may have kept a list of its own)
        if (Object::structureEpoch_ == builtAt) {
            // Nothing changed while the hooks ran: the list stays valid for the next frame.
            if (emptyUpdates) std::erase_if(list, [](const Component* c) { return c->updateIsEmpty_; });
            updateList_.swap(list);
            updateListKept_ = true;
            updateListEpoch_ = builtAt;
            updateListAllStarted_ = allStarted;
        } else if (updateList_.capacity() < list.capacity()) {
            updateList_.swap(list);  // only its storage is used again
        }
    }

    // 5. Delayed calls, sequences, tweens.
    RunDelayedCalls();
    // This pass resumes sequences waiting for a frame or a time; the one after the tweens resumes
    // only those waiting for the end of the frame, which therefore see the tweened positions.
    ResumeSequences(false);
    AdvanceTweens();

    // 6. End of frame. What the frame stored goes to the disk (off this thread).
    ResumeSequences(true);
    // Destroys come before the commit so that preferences written by OnDisable or OnDestroy are
    // part of this frame's changes.
    CarryOutDestroys();
    PlayerPrefs::CommitChanges();
}

// The save follows the hooks so that it includes what they store. Coming back from a pause saves
// nothing here.
void World::SendApplicationPause(bool paused) {
    MakeCurrent();
    std::vector<Component*> list;
    for (auto& r : roots_) r->CollectActive(list);
    for (Component* c : list)
        if (c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
    // What the game stored while going to the background must survive the process being ended.
    if (paused) PlayerPrefs::SaveIfChanged();
}

void World::SendApplicationFocus(bool focused) {
    MakeCurrent();
    std::vector<Component*> list;
    for (auto& r : roots_) r->CollectActive(list);
    for (Component* c : list)
        if (c->IsActiveAndEnabled()) c->OnApplicationFocus(focused);
}

void World::SendApplicationQuit() {
    MakeCurrent();
    std::vector<Component*> list;
    for (auto& r : roots_) r->CollectActive(list);
    for (Component* c : list)
        if (c->IsActiveAndEnabled()) c->OnApplicationQuit();
    PlayerPrefs::SaveIfChanged();
}

Camera* World::mainCamera() const { return mainCamera_.Get(); }
void World::SetMainCamera(Camera* c) { mainCamera_ = Ref<Camera>(c); }

// ---------------------------------------------------------------- delayed calls

void World::Invoke(Component* owner, const std::string& name, double delay, std::function<void()> fn) {
    auto c = std::make_unique<DelayedCall>();
    c->owner = AnyRef(owner);
    c->ownerPtr = owner;
    c->name = name;
    // A negative delay counts as zero. Because due is in scaled time, a time scale of 0 holds the
    // call back indefinitely. With zero delay, a call made from Update runs later in the same
    // Step, but one made from another delayed call waits a frame.
    c->due = clock_.time + std::max(0.0, delay);
    c->fn = std::move(fn);
    calls_.push_back(std::move(c));
}

// Marks without erasing, because RunDelayedCalls may be holding pointers to these entries while
// the owner cancels them. A null name matches all of the owner's calls.
void World::CancelInvoke(const Component* owner, const std::string* name) {
    for (auto& c : calls_)
        if (c->ownerPtr == owner && (!name || c->name == *name)) c->cancelled = true;
}

bool World::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& c : calls_)
        if (!c->cancelled && c->ownerPtr == owner && c->name == name && c->owner.Alive()) return true;
    return false;
}

void World::RunDelayedCalls() {
    // Calls scheduled while these run are looked at next frame. Due calls run in due order.
    constexpr double eps = 1e-9;
    // Due calls are picked out first and then sorted, with equal times keeping the order in which
    // they were scheduled. The small tolerance lets a call run on the frame it was meant for when
    // summed frame times fall just short of due.
    std::vector<DelayedCall*> due;
    std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto* c = calls_[i].get();
        if (!c->cancelled && c->due <= clock_.time + eps) due.push_back(c);
    }
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->due < b->due; });
    for (auto* c : due) {
        // A call that ran earlier in this loop may have cancelled this one. Marking it as used
        // before it runs also means IsInvoking answers false from inside the function, and that
        // the function can schedule itself again under the same name.
        if (c->cancelled) continue;
        c->cancelled = true;
        if (!c->owner.Alive()) continue;
        auto fn = std::move(c->fn);
        fn();
    }
    std::erase_if(calls_, [](auto& c) { return c->cancelled || !c->owner.Alive(); });
}

// ---------------------------------------------------------------- sequences

void SequenceWait::await_suspend(Sequence::Handle h) const {
    // Turns the wait into an absolute condition that ResumeSequences can test: waiting 0.5 seconds
    // at game time 3.0 stores until = 3.5. The frame number is stored too, so that a time wait of
    // zero still lasts until the next frame.
    World* w = World::Current();
    auto& st = h.promise().state;
    st.wait = kind;
    st.frame = w ? w->clock().frameCount : 0;
    if (kind == WaitKind::GameTime) st.until = (w ? w->clock().time : 0) + seconds;
    if (kind == WaitKind::RealTime) st.until = (w ? w->clock().realtime : 0) + seconds;
}

// Takes the coroutine over from seq and runs it at once, inside the caller, up to its first wait.
// It is listed before it runs so that its body can find and stop itself, and reached through raw
// because a body that starts another sequence may reallocate seqs_.
void World::StartSequence(Component* owner, const std::string& name, Sequence seq) {
    auto h = seq.Release();
    if (!h) return;
    auto rs = std::make_unique<RunningSeq>();
    rs->owner = AnyRef(owner);
    rs->ownerPtr = owner;
    rs->name = name;
    rs->h = h;
    RunningSeq* raw = rs.get();
    seqs_.push_back(std::move(rs));
    ResumeOne(*raw);
}

void World::ResumeOne(RunningSeq& rs) {
    auto& st = rs.state();
    if (st.stopped || st.done || st.running) return;
    // The next co_await on a SequenceWait overwrites this. The running flag then guards the
    // coroutine while it executes: resuming or destroying one that is not suspended is undefined
    // behaviour.
    st.wait = WaitKind::None;
    st.running = true;
    rs.h.resume();
    st.running = false;
}

// A body may stop itself or be stopped by code it calls, so the coroutine is only marked here and
// is destroyed at the end of a ResumeSequences pass. If it is running, it continues to its next
// suspension.
void World::StopSequences(const Component* owner, const std::string* name) {
    for (auto& s : seqs_)
        if (s->ownerPtr == owner && (!name || s->name == *name)) s->state().stopped = true;
}

bool World::IsSequenceRunning(const Component* owner, const std::string& name) const {
    for (auto& s : seqs_) {
        auto& st = s->h.promise().state;
        if (s->ownerPtr == owner && s->name == name && !st.stopped && !st.done) return true;
    }
    return false;
}

std::size_t World::RunningSequenceCount() const {
    std::size_t n = 0;
    for (auto& s : seqs_) {
        auto& st = s->h.promise().state;
        if (!st.stopped && !st.done) ++n;
    }
    return n;
}

void World::ResumeSequences(bool endOfFrame) {
    constexpr double eps = 1e-9;
    std::size_t count = seqs_.size();  // sequences started during this pass wait their turn
    for (std::size_t i = 0; i < count; ++i) {
        RunningSeq* rs = seqs_[i].get();
        auto& st = rs->state();
        if (st.stopped || st.done || st.running) continue;
        if (!rs->owner.Alive()) {
            st.stopped = true;
            continue;
        }
        bool ready = false;
        // An end-of-frame wait has no frame check, so one begun in the first pass resumes later in
        // the same Step. One begun during the end-of-frame pass waits for the next frame, as each
        // entry is visited once per pass. The other kinds need a later frame than the one they
        // began in.
        switch (st.wait) {
            case WaitKind::EndOfFrame: ready = endOfFrame; break;
            case WaitKind::NextFrame: ready = !endOfFrame && clock_.frameCount > st.frame; break;
            case WaitKind::GameTime:
                ready = !endOfFrame && clock_.frameCount > st.frame && clock_.time + eps >= st.until;
                break;
            case WaitKind::RealTime:
                ready = !endOfFrame && clock_.frameCount > st.frame && clock_.realtime + eps >= st.until;
                break;
            case WaitKind::None: break;
        }
        if (ready) ResumeOne(*rs);
    }
    // Removal waits until the indexed loop is over, so that loop's indices stay valid. An entry
    // still marked running is kept for a later pass; this happens when a sequence's own body steps
    // the world.
    for (auto it = seqs_.begin(); it != seqs_.end();) {
        auto& st = (*it)->state();
        if ((st.stopped || st.done) && !st.running) {
            (*it)->h.destroy();
            it = seqs_.erase(it);
        } else {
            ++it;
        }
    }
}

// Deactivation stops the sequences of this object's own components but leaves their delayed calls
// pending. Destruction, through OnComponentGone, ends both.
void World::OnObjectDeactivated(Object* o) {
    for (auto& c : o->components_) StopSequences(c.get(), nullptr);
}

void World::OnComponentGone(Component* c) {
    StopSequences(c, nullptr);
    CancelInvoke(c, nullptr);
}

// ---------------------------------------------------------------- tweens

TweenData* World::FindTween(std::uint64_t id) {
    for (auto& t : tweens_)
        if (t->id == id) return t.get();
    return nullptr;
}

TweenHandle World::AddTween(std::unique_ptr<TweenData> t) {
    // A tween of the same kind on the same object replaces the running one.
    Object* target = t->target.Get();
    // The replaced tween ends where it stands and its onComplete is not called. Position and Path
    // are different kinds, so they do not replace each other, while a second Value tween on the
    // same owner does replace the first.
    for (auto& old : tweens_)
        if (!old->done && old->kind == t->kind && old->target.Get() == target) old->done = true;
    t->id = nextId_++;
    TweenHandle h(this, t->id);
    tweens_.push_back(std::move(t));
    return h;
}

TweenHandle World::MoveLocal(Object* o, Vec3 to, double duration) {
    auto t = std::make_unique<TweenData>();
    t->kind = TweenKind::Position;
    t->target = Ref<Object>(o);
    t->local = true;
    t->to = to;
    t->duration = duration;
    return AddTween(std::move(t));
}

TweenHandle World::Move(Object* o, Vec3 worldTo, double duration) {
    auto h = MoveLocal(o, worldTo, duration);
    // Switching to world space after the tween is added works because the start position is not
    // read until AdvanceTweens first runs it.
    if (auto* d = FindTween(h.id())) d->local = false;
    return h;
}

TweenHandle World::Scale(Object* o, Vec3 to, double duration) {
    auto t = std::make_unique<TweenData>();
    t->kind = TweenKind::Scale;
    t->target = Ref<Object>(o);
    t->to = to;
    t->duration = duration;
    return AddTween(std::move(t));
}

TweenHandle World::RotateLocal(Object* o, float toDegrees, double duration) {
    auto t = std::make_unique<TweenData>();
    t->kind = TweenKind::Rotation;
    t->target = Ref<Object>(o);
    t->toF = toDegrees;
    t->duration = duration;
    return AddTween(std::move(t));
}

// The owner is not changed by this tween; it only ties the tween's life to an object and
// identifies it for cancelling. Unlike the other kinds, the start value is fixed now and not when
// the tween begins.
TweenHandle World::Value(Object* owner, float from, float to, double duration, std::function<void(float)> update) {
    auto t = std::make_unique<TweenData>();
    t->kind = TweenKind::Value;
    t->target = Ref<Object>(owner);
    t->fromF = from;
    t->toF = to;
    t->duration = duration;
    t->onUpdate = std::move(update);
    return AddTween(std::move(t));
}

TweenHandle World::Path(Object* o, std::vector<Vec3> points, double duration, bool local) {
    auto t = std::make_unique<TweenData>();
    t->kind = TweenKind::Path;
    t->target = Ref<Object>(o);
    t->points = std::move(points);
    t->local = local;
    t->duration = duration;
    return AddTween(std::move(t));
}

void World::CancelTweens(Object* o) {
    for (auto& t : tweens_)
        if (t->target.Get() == o) t->done = true;
}

void World::CancelAllTweens() {
    for (auto& t : tweens_) t->done = true;
}

bool World::IsTweening(const Object* o) const {
    for (auto& t : tweens_)
        if (!t->done && t->target.Get() == o) return true;
    return false;
}

std::size_t World::TweenCount() const {
    std::size_t n = 0;
    for (auto& t : tweens_)
        if (!t->done) ++n;
    return n;
}

namespace {
// Smooth curve through all the points, with u from 0 to 1 spread evenly over the segments whatever
// their length. With three points, u = 0.75 gives seg = 1.5, so i = 1 and t = 0.5: halfway from
// the second point to the third.
Vec3 CatmullRom(const std::vector<Vec3>& p, float u) {
    if (p.empty()) return {};
    if (p.size() == 1) return p[0];
    float seg = u * static_cast<float>(p.size() - 1);
    // The limit matters at u = 1: with three points seg is 2, but i stays 1 and t becomes 1, which
    // yields the last point exactly. Missing neighbours at either end are replaced by the end
    // point itself.
    std::size_t i = std::min(static_cast<std::size_t>(seg), p.size() - 2);
    float t = seg - static_cast<float>(i);
    const Vec3& p1 = p[i];
    const Vec3& p2 = p[i + 1];
    const Vec3& p0 = i == 0 ? p1 : p[i - 1];
    const Vec3& p3 = i + 2 < p.size() ? p[i + 2] : p2;
    float t2 = t * t, t3 = t2 * t;
    auto f = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), f(p0.z, p1.z, p2.z, p3.z)};
}

void Apply(TweenData& t, Object* o, float e) {
    switch (t.kind) {
        case TweenKind::Position: {
            Vec3 p = Vec3::Lerp(t.from, t.to, e);
            if (t.local) o->SetLocalPosition(p); else o->SetPosition(p);
            break;
        }
        case TweenKind::Scale: o->SetLocalScale(Vec3::Lerp(t.from, t.to, e)); break;
        case TweenKind::Rotation: o->SetLocalRotation(mathf::Lerp(t.fromF, t.toF, e)); break;
        case TweenKind::Path: {
            Vec3 p = CatmullRom(t.points, e);
            if (t.local) o->SetLocalPosition(p); else o->SetPosition(p);
            break;
        }
        case TweenKind::Value: break;
    }
    // Called after the object has been changed. A Value tween passes the interpolated number, so
    // 10 to 20 at e = 0.25 gives 12.5; the other kinds pass the eased progress itself.
    if (t.onUpdate) t.onUpdate(t.kind == TweenKind::Value ? mathf::Lerp(t.fromF, t.toF, e) : e);
}
}  // namespace

void World::AdvanceTweens() {
    constexpr double eps = 1e-6;
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenData* t = tweens_[i].get();
        if (t->done) continue;
        Object* o = t->target.Get();
        if (!o) {
            t->done = true;
            continue;
        }
        double dt = t->unscaled ? clock_.unscaledDeltaTime : clock_.deltaTime;
        // With a delay of 0.05 and frames of 0.02, the third frame takes the delay to -0.01, and
        // that 0.01 is played at once, so the tween does not start late by part of a frame.
        if (t->delay > 0) {
            t->delay -= dt;
            if (t->delay > eps) continue;
            dt = -t->delay;  // the rest of the frame counts toward the tween
            t->delay = 0;
        }
        if (!t->started) {
            t->started = true;
            // The start is taken from the object now, after any delay, so movement in the meantime
            // is respected and does not cause a jump.
            if (t->kind == TweenKind::Position) t->from = t->local ? o->localPosition() : o->position();
            if (t->kind == TweenKind::Scale) t->from = o->localScale();
            if (t->kind == TweenKind::Rotation) t->fromF = o->localRotation();
        }
        t->elapsed += dt;
        bool finished = false;
        // One long frame may cover several loops. With a duration of 0.5, elapsed 1.2 and
        // pingPong, two rounds leave 0.2 and flip the direction twice, so the tween is 40% along,
        // going forward. The remainder is carried over, which keeps the loops from drifting.
        while (true) {
            if (t->duration <= 0 || t->elapsed + eps >= t->duration) {
                if (t->loop == LoopType::none || t->loopsLeft == 1) {
                    finished = true;
                    break;
                }
                if (t->loopsLeft > 1) t->loopsLeft--;
                t->elapsed = t->duration <= 0 ? 0 : std::max(0.0, t->elapsed - t->duration);
                if (t->loop == LoopType::pingPong) t->forward = !t->forward;
                // With no duration, subtracting it would not make progress and the loop would not
                // end, so such a tween completes at most one loop per frame.
                if (t->duration <= 0) break;
                continue;
            }
            break;
        }
        float u = finished ? 1.0f : static_cast<float>(t->duration <= 0 ? 1.0 : t->elapsed / t->duration);
        float progress = t->forward ? u : 1.0f - u;
        if (finished && t->loop == LoopType::pingPong) progress = t->forward ? 1.0f : 0.0f;
        Apply(*t, o, Evaluate(t->ease, progress));
        if (finished) {
            // Marked done before the callback, so that Running() is already false inside it and a
            // new tween of the same kind can be added from there. The function is moved to a local
            // first, so it does not depend on the tween's storage while it runs.
            t->done = true;
            if (t->onComplete && t->receiver.Alive()) {
                auto fn = std::move(t->onComplete);
                fn();
            }
        }
    }
    std::erase_if(tweens_, [](auto& t) { return t->done; });
}

// A handle stores an id, not a pointer, so after its tween has been removed the lookup gives null
// and the setters do nothing. The world itself must outlive the handle.
TweenData* TweenHandle::Data() const { return world_ ? world_->FindTween(id_) : nullptr; }
TweenHandle& TweenHandle::SetDelay(double s) {
    if (auto* d = Data()) d->delay = s;
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease e) {
    if (auto* d = Data()) d->ease = e;
    return *this;
}
// count is the total number of passes, so 3 plays three times and 1 plays once. Zero or a negative
// count repeats until the tween is cancelled, because AdvanceTweens only counts down from values
// above 1.
TweenHandle& TweenHandle::SetLoop(LoopType type, int count) {
    if (auto* d = Data()) {
        d->loop = type;
        d->loopsLeft = count;
    }
    return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool on) {
    if (auto* d = Data()) d->unscaled = on;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(AnyRef receiver, std::function<void()> fn) {
    if (auto* d = Data()) {
        d->receiver = std::move(receiver);
        d->onComplete = std::move(fn);
    }
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void(float)> fn) {
    if (auto* d = Data()) d->onUpdate = std::move(fn);
    return *this;
}
bool TweenHandle::Running() const {
    auto* d = Data();
    return d && !d->done;
}
// The object stays where the last frame put it and onComplete is not called. The entry is removed
// when AdvanceTweens next finishes a pass.
void TweenHandle::Cancel() {
    if (auto* d = Data()) d->done = true;
}

// ---------------------------------------------------------------- Time

void Time::SetTimeScale(float s) {
    if (auto* w = World::Current()) w->SetTimeScale(s);
}

// ---------------------------------------------------------------- Input

namespace {
const InputSnapshot& Snap() {
    // Gives callers something to refer to when no world is current, so input reads as empty
    // instead of needing a check in each function below.
    static InputSnapshot none;
    return World::Current() ? World::Current()->input() : none;
}
}  // namespace
const InputSnapshot& Input::Current() { return Snap(); }
int Input::touchCount() { return static_cast<int>(Snap().touches.size()); }
Touch Input::GetTouch(int i) {
    const auto& t = Snap().touches;
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(i)] : Touch{};
}
bool Input::GetMouseButtonDown(int b) { return b == 0 && Snap().mouseDown; }
// A press counts as held from its first frame, even if the snapshot only reports mouseDown.
// Buttons other than 0 always read as not pressed.
bool Input::GetMouseButton(int b) { return b == 0 && (Snap().mouseHeld || Snap().mouseDown); }
bool Input::GetMouseButtonUp(int b) { return b == 0 && Snap().mouseUp; }
Vec2 Input::mousePosition() { return Snap().mousePosition; }
bool Input::GetBackKeyDown() { return Snap().backKey; }
// Consumes a key for the rest of the frame: code that looks at keysDown later in the same Step no
// longer finds it, while code that ran earlier has already seen it.
void World::TakeKey(Key k) {
    auto& keys = input_.keysDown;
    keys.erase(std::remove(keys.begin(), keys.end(), k), keys.end());
}
bool Input::GetKeyDown(Key k) {
    const auto& keys = Snap().keysDown;
    return std::find(keys.begin(), keys.end(), k) != keys.end() || (k == Key::Back && Snap().backKey);
}

// Builds the input of a single frame, with the touch and the mouse describing the same pointer so
// that code reading either sees the same press. A gesture is a series of these, one per Step:
// Down, then Move or Held, then Up.
InputSnapshot PointerScript::Down(Vec2 p) {
    InputSnapshot s;
    s.touches.push_back({0, TouchPhase::Began, p, {}});
    s.mouseDown = true;
    s.mouseHeld = true;
    s.mousePosition = p;
    return s;
}
InputSnapshot PointerScript::Move(Vec2 from, Vec2 to) {
    InputSnapshot s;
    // The phase follows from the distance: (0, 0) to (3, 4) is Moved with a delta of (3, 4), while
    // equal points give Stationary and a zero delta, which is what Held relies on.
    s.touches.push_back({0, from == to ? TouchPhase::Stationary : TouchPhase::Moved, to, to - from});
    s.mouseHeld = true;
    s.mousePosition = to;
    return s;
}
InputSnapshot PointerScript::Held(Vec2 p) { return Move(p, p); }
InputSnapshot PointerScript::Up(Vec2 p) {
    InputSnapshot s;
    s.touches.push_back({0, TouchPhase::Ended, p, {}});
    s.mouseUp = true;
    s.mousePosition = p;
    return s;
}

}  // namespace engine
