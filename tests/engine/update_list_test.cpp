// The frame's update list is kept from one frame to the next while nothing changes the scene's
// structure. These cases change it in the ways a game does, both from inside an Update (the
// frame goes on with the list it started with, so what changed shows from the next frame) and
// between frames, and check which frames the changed component starts and updates in.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Writes "<frame>s" at Start and "<frame>" at each Update into a log kept outside the scene,
// so that the log outlives the component.
class Recorder : public ComponentOf<Recorder> {
public:
    std::string* log = nullptr;
    std::string tag;
    void Start() override { Write("s"); }
    void Update() override { Write(""); }

private:
    void Write(const char* what) {
        if (!log) return;
        if (!log->empty()) *log += ' ';
        *log += tag + std::to_string(Time::frameCount()) + what;
    }
};

// Runs its script each frame, before the objects after it update.
class Actor : public ComponentOf<Actor> {
public:
    std::function<void(long long frame)> script;
    void Update() override {
        if (script) script(Time::frameCount());
    }
};

struct Scene {
    World w;
    Object* actor = w.CreateObject("actor");
    Object* b = w.CreateObject("b");
    Object* shelf = w.CreateObject("shelf");  // inactive, to put things under
    std::string log;
    Recorder* Record(Object* o, const std::string& tag = "") {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        r->tag = tag;
        return r;
    }
};

enum class When { InAnUpdate, BetweenFrames };

struct ListCase {
    const char* name;
    When when;
    std::function<void(Scene&)> setup;   // before the first frame
    std::function<void(Scene&)> change;  // in frame 2, or just before it
    std::function<void(Scene&)> undo;    // in frame 4, or just before it (may be empty)
    const char* expected;                // b's starts and updates over frames 1 to 5
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name << ": b runs in frames " << c.expected; }

void RecordB(Scene& s) { s.Record(s.b); }
void Deactivate(Scene& s) { s.b->SetActive(false); }
void Activate(Scene& s) { s.b->SetActive(true); }
void Shelve(Scene& s) { s.b->SetParent(s.shelf); }
void Unshelve(Scene& s) { s.b->SetParent(nullptr); }
void Disable(Scene& s) { s.b->GetComponent<Recorder>()->SetEnabled(false); }
void Enable(Scene& s) { s.b->GetComponent<Recorder>()->SetEnabled(true); }
void DestroyLater(Scene& s) { s.w.Destroy(s.b); }
void DestroyNow(Scene& s) { s.w.DestroyImmediate(s.b); }

const ListCase kCases[] = {
    {"DeactivatedInAnUpdate", When::InAnUpdate, RecordB, Deactivate, Activate, "1s 1 5"},
    {"DeactivatedBetweenFrames", When::BetweenFrames, RecordB, Deactivate, Activate, "1s 1 4 5"},
    {"ActivatedInAnUpdate", When::InAnUpdate, [](Scene& s) { RecordB(s), Deactivate(s); }, Activate, {}, "3s 3 4 5"},
    {"AddedInAnUpdate", When::InAnUpdate, {}, RecordB, {}, "3s 3 4 5"},
    {"AddedBetweenFrames", When::BetweenFrames, {}, RecordB, {}, "2s 2 3 4 5"},
    {"DisabledInAnUpdate", When::InAnUpdate, RecordB, Disable, Enable, "1s 1 5"},
    {"DisabledBetweenFrames", When::BetweenFrames, RecordB, Disable, Enable, "1s 1 4 5"},
    {"MovedUnderAnInactiveParentInAnUpdate", When::InAnUpdate, RecordB, Shelve, Unshelve, "1s 1 5"},
    {"MovedUnderAnInactiveParentBetweenFrames", When::BetweenFrames, RecordB, Shelve, Unshelve, "1s 1 4 5"},
    // A destroy waits for the frame's end: b still updates in the frame that asked for it.
    {"DestroyedInAnUpdate", When::InAnUpdate, RecordB, DestroyLater, {}, "1s 1 2"},
    // Freed while the frame's list still holds it, further down: the frame must skip it.
    {"DestroyedAtOnceInAnUpdate", When::InAnUpdate, RecordB, DestroyNow, {}, "1s 1"},
    {"DestroyedAtOnceBetweenFrames", When::BetweenFrames, RecordB, DestroyNow, {}, "1s 1"},
};

class UpdateList : public ::testing::TestWithParam<ListCase> {};

TEST_P(UpdateList, ChangesShowFromTheRightFrame) {
    const ListCase& c = GetParam();
    Scene s;
    s.shelf->SetActive(false);
    if (c.setup) c.setup(s);
    if (c.when == When::InAnUpdate) {
        s.actor->AddComponent<Actor>()->script = [&](long long frame) {
            if (frame == 2) c.change(s);
            if (frame == 4 && c.undo) c.undo(s);
        };
    }
    for (int frame = 1; frame <= 5; ++frame) {
        if (c.when == When::BetweenFrames) {
            if (frame == 2) c.change(s);
            if (frame == 4 && c.undo) c.undo(s);
        }
        s.w.StepFixed();
    }
    EXPECT_EQ(s.log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, UpdateList, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

// The order follows the hierarchy as it is when a frame starts: a sibling moved between frames
// updates in its new place at once, one moved during a frame from the next frame on.
TEST(UpdateListOrder, FollowsTheSiblingOrderAtEachFrameStart) {
    Scene s;
    Object* c = s.w.CreateObject("c");
    s.Record(s.actor, "a");
    s.Record(s.b, "b");
    s.Record(c, "c");
    c->AddComponent<Actor>()->script = [&](long long frame) {
        if (frame == 3) c->SetAsLastSibling();
    };
    s.w.StepFixed();
    c->SetSiblingIndex(0);
    s.w.StepFixed(3);
    EXPECT_EQ(s.log, "a1s b1s c1s a1 b1 c1 c2 a2 b2 c3 a3 b3 a4 b4 c4");
}

}  // namespace
