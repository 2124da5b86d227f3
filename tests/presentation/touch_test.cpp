// The touch detector's phases on touch and mouse platforms, and the UI pointer relay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "presentation/TouchBase.h"

namespace {

using engine::InputSnapshot;
using engine::Vec2;

// Keeps the reported phases and positions in order of arrival. The index and z checks sit in the
// callback, so they run for whatever event a test provokes.
struct Recorder {
    std::vector<std::pair<TouchBaseType, Vec2>> got;
    void OnTouched(std::int32_t index, TouchBaseType type, engine::Vec3 pos) {
        EXPECT_EQ(index, 0);
        EXPECT_EQ(pos.z, 0);
        got.push_back({type, pos.xy()});
    }
};

// A detector polled by a component, several times a frame, as the blocks poll it.
class Poller : public engine::ComponentOf<Poller> {
public:
    engine::Ref<TouchBase> touch;
    // With three polls a frame, a detector that reported per poll would put repeats in the
    // recorded phases.
    int pollsPerFrame = 3;
    void Update() override {
        for (int i = 0; i < pollsPerFrame; ++i) touch->InvokeUpdate(0.016f);
    }
};

// Wires a detector, the component that polls it and a recorder into a small world, so that a test
// just feeds input frames and compares the phases that come out.
class TouchTest : public ::testing::Test {
protected:
    engine::World w;
    TouchBase* touch = nullptr;
    Recorder rec;

    void SetUp() override {
        engine::Object* o = w.CreateObject("BlockPar");
        touch = o->AddComponent<TouchBase>();
        o->AddComponent<Poller>()->touch = touch;
        touch->RegistTouchFunc(&rec, &Recorder::OnTouched);
    }
    // The platform is shared by the whole process, so a test that chose a phone must not leave it
    // set for the next one.
    void TearDown() override { engine::Application::platform = engine::RuntimePlatform::Desktop; }
    // The input has to be set before the step, as the poller reads it during that step. One call
    // is one frame; an empty snapshot is a frame with no finger and no button.
    void Frame(InputSnapshot s) {
        w.SetNextInput(std::move(s));
        w.StepFixed();
    }
    std::vector<TouchBaseType> Phases() const {
        std::vector<TouchBaseType> out;
        for (auto& g : rec.got) out.push_back(g.first);
        return out;
    }
};

using P = TouchBaseType;

TEST_F(TouchTest, AFingerGivesBeganThenMoveEveryFrameThenFinishedOncePerFrame) {
    engine::Application::platform = engine::RuntimePlatform::Android;
    Frame(engine::PointerScript::Down({10, 20}));
    Frame(engine::PointerScript::Held({10, 20}));
    Frame(engine::PointerScript::Move({10, 20}, {30, 40}));
    Frame(engine::PointerScript::Up({30, 40}));
    Frame({});
    // Five frames and fifteen polls give four events: the finger held still counts as a move, and
    // the empty frame after the release adds nothing.
    EXPECT_EQ(Phases(), (std::vector<P>{P::TouchBegan, P::TouchMove, P::TouchMove, P::TouchFinished}));
    EXPECT_EQ(rec.got.back().second, Vec2(30, 40));
}

TEST_F(TouchTest, ACancelledTouchIsFinishedAndOnlyTheFirstFingerCounts) {
    engine::Application::platform = engine::RuntimePlatform::IPhone;
    InputSnapshot two;
    // The second finger ends in the same frame as the first begins; if it were looked at, a finish
    // or the position (90, 90) would show up in the record.
    two.touches = {{0, engine::TouchPhase::Began, {5, 5}, {}}, {1, engine::TouchPhase::Ended, {90, 90}, {}}};
    Frame(two);
    InputSnapshot cancel;
    cancel.touches = {{0, engine::TouchPhase::Canceled, {6, 6}, {}}};
    Frame(cancel);
    EXPECT_EQ(Phases(), (std::vector<P>{P::TouchBegan, P::TouchFinished}));
    EXPECT_EQ(rec.got[0].second, Vec2(5, 5));
}

TEST_F(TouchTest, TheMouseStandsInForAFingerOnTheDesktop) {
    engine::Application::platform = engine::RuntimePlatform::Desktop;
    InputSnapshot down;
    // A press frame has both flags set, as the button is also held in it. It must still come out
    // as one TouchBegan, without a TouchMove beside it.
    down.mouseDown = down.mouseHeld = true;
    down.mousePosition = {100, 200};
    InputSnapshot held;
    held.mouseHeld = true;
    held.mousePosition = {120, 200};
    InputSnapshot up;
    up.mouseUp = true;
    up.mousePosition = {130, 200};
    Frame(down);
    Frame(held);
    Frame(up);
    Frame({});
    EXPECT_EQ(Phases(), (std::vector<P>{P::TouchBegan, P::TouchMove, P::TouchFinished}));
    EXPECT_EQ(rec.got.back().second, Vec2(130, 200));
    // The release also clears the started flag, so the empty frame before this check had no touch
    // left to go on with.
    EXPECT_FALSE(touch->touchStarted);
}

TEST_F(TouchTest, ASecondHandlerReplacesTheFirstAndAGoneHandlerIsNotCalled) {
    Recorder second;
    touch->RegistTouchFunc(&second, &Recorder::OnTouched);
    Frame(engine::PointerScript::Down({1, 1}));
    EXPECT_TRUE(rec.got.empty());
    EXPECT_EQ(second.got.size(), 1u);
    // Removal goes by the object and method pair, so the replaced recorder cannot take away the
    // handler that took its place; the next frame still reaches the second one.
    touch->UnregistTouchFunc(&rec, &Recorder::OnTouched);  // not the handler: nothing changes
    Frame(engine::PointerScript::Held({1, 1}));
    EXPECT_EQ(second.got.size(), 2u);
    touch->UnregistTouchFunc(&second, &Recorder::OnTouched);
    Frame(engine::PointerScript::Up({1, 1}));
    // The release finds no handler, so the count stays at the two events from the press and the
    // hold.
    EXPECT_EQ(second.got.size(), 2u);
}

TEST_F(TouchTest, TheRelayRaisesDownUpAndClick) {
    // The relay is driven by the world's UI pointer events and not by the polled detector, so it
    // needs a canvas and a control with a rectangle and an image for the press at (50, 50) to land
    // on.
    engine::Object* c = w.CreateObject("Canvas");
    c->AddComponent<engine::RectTransform>();
    c->AddComponent<engine::Canvas>();
    engine::Object* o = w.CreateObject("Control", c);
    o->AddComponent<engine::RectTransform>()->Set({0, 0}, {0, 0}, {200, 200}, {0, 0});
    o->AddComponent<engine::Image>();
    auto* relay = o->AddComponent<InheritClickEventTrigger>();
    std::vector<std::string> got;
    relay->onPointDown.Add([&] { got.push_back("down"); });
    relay->onPointUp.Add([&] { got.push_back("up"); });
    relay->onClick.Add([&] { got.push_back("click"); });
    Frame(engine::PointerScript::Down({50, 50}));
    Frame(engine::PointerScript::Up({50, 50}));
    // Press and release on the same control also make a click, which comes after the up event.
    EXPECT_EQ(got, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(relay->curEvent, &w.ui());
}

}  // namespace
