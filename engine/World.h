#pragma once
// The world: owner of every scene object, the clock, the input snapshot, delayed calls, timed
// sequences and tweens, and the frame step.
//
// Frame order (Step):
//   1. time advances            2. the input snapshot is taken, posted main-thread work runs
//   3. the UI dispatches pointer down / up / click
//   4. Start for components that have not started, then Update in hierarchy order
//   5. due delayed calls, sequences and tweens advance (completions run here)
//   6. end-of-frame waits resume; deferred destroys are carried out
// The backend draws after Step returns.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ease.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Sequence.h"

namespace engine {

class Camera;
class UISystem;

// Clock of one world. Headless runs step a fixed 1/60 s.
struct Clock {
    double unscaledDeltaTime = 0;
    double deltaTime = 0;        // unscaled × time scale
    double smoothDeltaTime = 0;  // mean of recent unscaled frame times × time scale
    double timeScale = 1;
    double time = 0;             // game time: sum of scaled frame times
    double realtime = 0;         // real time since start: sum of unscaled frame times
    long long frameCount = 0;
};

enum class LoopType { none, restart, pingPong };
enum class TweenKind { Position, Scale, Value, Path, Rotation };

struct TweenData;

// A handle to a tween, used to set its options right after it is made.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(World* w, std::uint64_t id) : world_(w), id_(id) {}
    TweenHandle& SetDelay(double seconds);
    TweenHandle& SetEase(Ease e);
    // count < 0: forever; otherwise the number of cycles (a ping-pong cycle is there and back).
    TweenHandle& SetLoop(LoopType type, int count = -1);
    // Runs in real (unscaled) time instead of game time.
    TweenHandle& SetIgnoreTimeScale(bool on = true);
    // The completion runs only while `receiver` is alive.
    TweenHandle& OnComplete(AnyRef receiver, std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void(float)> fn);
    bool Running() const;
    void Cancel();
    std::uint64_t id() const { return id_; }

private:
    TweenData* Data() const;
    World* world_ = nullptr;
    std::uint64_t id_ = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to. The newest world becomes current; tests may switch.
    static World* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    // Objects.
    Object* CreateObject(const std::string& name, Object* parent = nullptr);
    // Deep copy of a template with its components, placed under `parent` (a root if null).
    Object* Instantiate(const Object* tmpl, Object* parent = nullptr);
    void Destroy(Object* o);     // carried out at the end of the frame
    void Destroy(Component* c);  // likewise
    void DestroyImmediate(Object* o);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    Object* Find(std::string_view path) const;  // "Root/Child/Grandchild"
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (auto* p = r->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    // Replaces every root object not marked dontDestroyOnLoad, then builds the new scene.
    void LoadScene(const std::function<void(World&)>& build);

    // Frame.
    void SetNextInput(InputSnapshot s) { nextInput_ = std::move(s); }
    // A key the UI has used in this frame is taken out of the frame's snapshot, so that the
    // game's readers do not act on it as well.
    void TakeKey(Key k);
    const InputSnapshot& input() const { return input_; }
    void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }
    void Step(double unscaledDt);
    void StepFixed(int frames = 1);
    static constexpr double kFixedStep = 1.0 / 60.0;
    // Carries out pending destroys now (between frames, e.g. in tests or at shutdown).
    void FlushDestroys();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    void SetTimeScale(double s) { clock_.timeScale = s < 0 ? 0 : s; }

    // Application hooks, delivered to every active component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Screen in pixels; the camera and the canvas read it.
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void SetScreenSize(int w, int h) {
        screenW_ = w;
        screenH_ = h;
    }
    Camera* mainCamera() const;
    void SetMainCamera(Camera* c);
    UISystem& ui() { return *ui_; }

    // Delayed calls.
    void Invoke(Component* owner, const std::string& name, double delay, std::function<void()> fn);
    void CancelInvoke(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;
    // Sequences.
    void StartSequence(Component* owner, const std::string& name, Sequence seq);
    void StopSequences(const Component* owner, const std::string* name);
    bool IsSequenceRunning(const Component* owner, const std::string& name) const;
    std::size_t RunningSequenceCount() const;

    // Tweens. A new tween of the same kind on the same object replaces the running one.
    TweenHandle MoveLocal(Object* o, Vec3 to, double duration);
    TweenHandle Move(Object* o, Vec3 worldTo, double duration);
    TweenHandle Scale(Object* o, Vec3 to, double duration);
    TweenHandle RotateLocal(Object* o, float toDegrees, double duration);
    TweenHandle Value(Object* owner, float from, float to, double duration, std::function<void(float)> update);
    // A smooth curve (Catmull-Rom) through the points, starting at the first.
    TweenHandle Path(Object* o, std::vector<Vec3> points, double duration, bool local = true);
    void CancelTweens(Object* o);
    void CancelAllTweens();
    bool IsTweening(const Object* o) const;
    std::size_t TweenCount() const;
    TweenData* FindTween(std::uint64_t id);

    // Internal, used by objects and components.
    void OnObjectDeactivated(Object* o);
    void OnComponentGone(Component* c);
    SequenceState* CurrentSequenceState() { return suspendingState_; }

private:
    friend class Object;
    friend struct SequenceWait;
    struct DelayedCall;
    struct RunningSeq;
    class LiveComponents;

    TweenHandle AddTween(std::unique_ptr<TweenData> t);
    void RunDelayedCalls();
    void ResumeSequences(bool endOfFrame);
    void AdvanceTweens();
    void CarryOutDestroys();
    void TearDown(Object* o);
    void ResumeOne(RunningSeq& rs);

    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Ref<Object>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    // The last frame's update list, valid while updateListKept_ and the structure epoch
    // is still updateListEpoch_.
    std::vector<Component*> updateList_;
    std::uint64_t updateListEpoch_ = 0;
    bool updateListKept_ = false;
    bool updateListAllStarted_ = false;
    Clock clock_;
    double recentDt_[8] = {};
    int recentCount_ = 0;
    InputSnapshot input_, nextInput_;
    std::vector<std::function<void()>> posted_, postedSpare_;
    int screenW_ = 720, screenH_ = 1280;
    Ref<Camera> mainCamera_;
    std::unique_ptr<UISystem> ui_;
    std::vector<std::unique_ptr<DelayedCall>> calls_;
    std::vector<std::unique_ptr<RunningSeq>> seqs_;
    std::vector<std::unique_ptr<TweenData>> tweens_;
    std::uint64_t nextId_ = 1;
    SequenceState* suspendingState_ = nullptr;
    bool tearingDown_ = false;
    static inline World* current_ = nullptr;
};

// Game code reads time through these, as from the engine's time class: the current world's
// clock, or a stopped clock (time scale 1) when there is no world. Every component asks them
// every frame, so they are inline.
struct Time {
    static float deltaTime() { return Now(&Clock::deltaTime, 0.0f); }
    static float unscaledDeltaTime() { return Now(&Clock::unscaledDeltaTime, 0.0f); }
    static float smoothDeltaTime() { return Now(&Clock::smoothDeltaTime, 0.0f); }
    static float timeScale() { return Now(&Clock::timeScale, 1.0f); }
    static void SetTimeScale(float s);
    static double time() { return Now(&Clock::time, 0.0); }
    static double realtimeSinceStartup() { return Now(&Clock::realtime, 0.0); }
    static long long frameCount() { return Now(&Clock::frameCount, 0LL); }

private:
    template <class F, class R>
    static R Now(F Clock::*field, R none) {
        const World* w = World::Current();
        return w ? static_cast<R>(w->clock().*field) : none;
    }
};

// Shorthands for the current world.
inline void Destroy(Object* o) { World::Current()->Destroy(o); }
inline Object* Instantiate(const Object* tmpl, Object* parent = nullptr) { return World::Current()->Instantiate(tmpl, parent); }

struct TweenData {
    std::uint64_t id = 0;
    TweenKind kind = TweenKind::Value;
    Ref<Object> target;
    bool local = true;
    Vec3 from, to;
    float fromF = 0, toF = 0;
    std::vector<Vec3> points;
    double duration = 0, delay = 0, elapsed = 0;
    bool started = false;  // delay over, start value captured
    Ease ease = Ease::linear;
    LoopType loop = LoopType::none;
    int loopsLeft = -1;
    bool forward = true;
    bool unscaled = false;
    bool done = false;
    AnyRef receiver;
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
};

}  // namespace engine
