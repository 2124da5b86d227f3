/*
 * Checks that tweens, sequences, delayed calls and the clock act in the exact frame they should.
 * The tests that run over time build a World and move it on with StepFixed, one frame being 1/60 s
 * of real time, so a duration turns into a frame count: 0.5 s is 30 frames at time scale 1. Owner
 * is the component that receives completions and runs the sequences; it notes the frame number as
 * it goes, and the tests compare those notes. Time is read through static calls, and the expected
 * counts start from zero with the new World.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"

using namespace engine;

namespace {
struct Owner : ComponentOf<Owner> {
    int completions = 0;
    std::vector<std::string> trace;
    // The wait comes after the note, so the notes are 0.5 s apart and one last wait passes before
    // "done".
    Sequence Blink(int times) {
        for (int i = 0; i < times; ++i) {
            trace.push_back("blink" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
            co_await Wait(0.5);
        }
        trace.push_back("done@" + std::to_string(Time::frameCount()));
    }
    Sequence Waits() {
        trace.push_back("start@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        trace.push_back("next@" + std::to_string(Time::frameCount()));
        co_await WaitEndOfFrame();
        trace.push_back("eof@" + std::to_string(Time::frameCount()));
        co_await WaitRealtime(0.1);
        trace.push_back("real@" + std::to_string(Time::frameCount()));
    }
};

// Steps before it asks, so the smallest answer is 1; -1 means that limit frames went by without
// done turning true.
int FramesUntil(World& w, const std::function<bool()>& done, int limit = 10000) {
    for (int i = 1; i <= limit; ++i) {
        w.StepFixed();
        if (done()) return i;
    }
    return -1;
}
}  // namespace

TEST(Tweens, TimingAt60FpsAndWithLowerTimeScale) {
    struct Case {
        double scale;
        double duration, delay;
        int frames;
    };
    // Delay and duration add up: 0.2 + 0.3 s is 30 frames. At half scale, 0.5 s of game time takes
    // 1 s, 60 frames. A tween of no duration is complete by the first step.
    for (Case c : {Case{1, 0.5, 0, 30}, Case{1, 0.3, 0.2, 30}, Case{0.5, 0.5, 0, 60}, Case{1, 0, 0, 1}}) {
        World w;
        w.SetTimeScale(c.scale);
        Object* o = w.CreateObject("o");
        auto* owner = o->AddComponent<Owner>();
        w.MoveLocal(o, {1, 2, 0}, c.duration).SetDelay(c.delay).OnComplete(owner, [owner] { owner->completions++; });
        int n = FramesUntil(w, [&] { return owner->completions > 0; });
        EXPECT_EQ(n, c.frames) << "scale " << c.scale << " duration " << c.duration << " delay " << c.delay;
        EXPECT_EQ(o->localPosition(), Vec3(1, 2, 0));
    }
}

TEST(Tweens, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
    World w;
    w.SetTimeScale(0);
    Object* a = w.CreateObject("a");
    Object* b = w.CreateObject("b");
    w.Scale(a, {2, 2, 2}, 0.1);
    w.Scale(b, {2, 2, 2}, 0.1).SetIgnoreTimeScale();
    w.StepFixed(10);
    EXPECT_EQ(a->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(b->localScale(), Vec3(2, 2, 2));
}

TEST(Tweens, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The cast needs the enumerators to run from 0 to kEaseCount - 1 without gaps; an ease added
    // within that range is then covered by this loop.
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6) << EaseName(e);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
    EXPECT_NEAR(Evaluate(Ease::easeInSine, 0.5f), 1 - std::cos(3.14159265f / 4), 1e-5);
    EXPECT_NEAR(Evaluate(Ease::easeOutSine, 0.5f), std::sin(3.14159265f / 4), 1e-5);
    EXPECT_NEAR(Evaluate(Ease::easeInCubic, 0.5f), 0.125f, 1e-6);
    EXPECT_FALSE(EaseFromName("easeSideways").has_value());
}

TEST(Tweens, LoopsRestartAndPingPong) {
    World w;
    Object* r = w.CreateObject("r");
    Object* p = w.CreateObject("p");
    w.MoveLocal(r, {1, 0, 0}, 0.5).SetLoop(LoopType::restart, 2);
    w.MoveLocal(p, {1, 0, 0}, 0.5).SetLoop(LoopType::pingPong);
    w.StepFixed(45);  // 0.75 s: second cycle half done
    EXPECT_NEAR(r->localPosition().x, 0.5, 1e-4);
    EXPECT_NEAR(p->localPosition().x, 0.5, 1e-4);  // on the way back
    // A value of 0.5 fits both directions; falling below it in the next frames shows that the
    // ping-pong is returning.
    w.StepFixed(10);
    EXPECT_LT(p->localPosition().x, 0.5);
    w.StepFixed(5);  // 1.0 s: restart loop finished after two cycles
    EXPECT_FALSE(w.IsTweening(r));
    EXPECT_EQ(r->localPosition().x, 1);
    EXPECT_TRUE(w.IsTweening(p)) << "an endless ping-pong keeps going";
}

TEST(Tweens, SameKindReplacesAndCompletionNeedsLiveReceiver) {
    World w;
    Object* o = w.CreateObject("o");
    auto* keeper = o->AddComponent<Owner>();
    Object* gone = w.CreateObject("gone");
    auto* victim = gone->AddComponent<Owner>();
    int firstDone = 0, victimDone = 0;
    w.MoveLocal(o, {5, 0, 0}, 0.5).OnComplete(keeper, [&] { firstDone++; });
    w.Scale(o, {3, 3, 3}, 0.5);  // another kind runs alongside
    w.StepFixed(6);
    w.MoveLocal(o, {-1, 0, 0}, 0.2);
    // No setter is passed: the tween is there for its completion. Its target o lives on while the
    // receiver is destroyed, so it is the receiver that decides whether the call is made.
    w.Value(o, 0, 1, 0.2, nullptr).OnComplete(victim, [&] { victimDone++; });
    w.Destroy(gone);
    w.StepFixed(40);
    EXPECT_EQ(firstDone, 0) << "the replaced tween never completes";
    EXPECT_EQ(victimDone, 0) << "a completion whose receiver is gone is dropped";
    EXPECT_EQ(o->localPosition(), Vec3(-1, 0, 0));
    EXPECT_EQ(o->localScale(), Vec3(3, 3, 3));
    w.MoveLocal(o, {9, 9, 0}, 1);
    // Cancelling leaves the object where it is: it neither jumps to the end value nor moves on in
    // the 70 frames after, which are more than the tween's 1 s.
    w.CancelTweens(o);
    w.StepFixed(70);
    EXPECT_EQ(o->localPosition(), Vec3(-1, 0, 0));
}

TEST(Tweens, PathPassesThroughItsPoints) {
    World w;
    Object* o = w.CreateObject("o");
    std::vector<Vec3> pts{{0, 0, 0}, {1, 2, 0}, {3, 0, 0}};
    w.Path(o, pts, 1.0);
    w.StepFixed(30);
    // Half the time brings the object to the middle point although the second leg is longer, 2.83
    // against 2.24, so time is shared out by segment and not by length.
    EXPECT_NEAR(o->localPosition().x, 1, 1e-3);
    EXPECT_NEAR(o->localPosition().y, 2, 1e-3);
    w.StepFixed(30);
    EXPECT_EQ(o->localPosition(), Vec3(3, 0, 0));
}

TEST(Sequences, WaitsResumeInTheirFramesAndStopOnDeactivation) {
    World w;
    Object* o = w.CreateObject("o");
    auto* owner = o->AddComponent<Owner>();
    owner->StartSequence("Blink", owner->Blink(3));
    EXPECT_EQ(owner->trace.front(), "blink0@0") << "runs at once up to its first wait";
    w.StepFixed(30);
    EXPECT_TRUE(owner->IsSequenceRunning("Blink"));
    EXPECT_EQ(owner->trace.back(), "blink1@30");
    o->SetActive(false);
    EXPECT_FALSE(owner->IsSequenceRunning("Blink"));
    o->SetActive(true);
    w.StepFixed(120);
    EXPECT_EQ(owner->trace.size(), 2u) << "a stopped sequence never resumes";

    owner->trace.clear();
    w.StepFixed();  // frame 152
    owner->StartSequence("Waits", owner->Waits());
    w.StepFixed(8);
    // Frames 30 + 120 + 1 give 151, where the sequence starts at once. NextFrame resumes in 152,
    // the end-of-frame wait later in that same frame, and 0.1 s is 6 frames more, 158.
    EXPECT_EQ(owner->trace,
              (std::vector<std::string>{"start@151", "next@152", "eof@152", "real@158"}));
}

TEST(Sequences, StopByNameLeavesOthersRunning) {
    World w;
    auto* owner = w.CreateObject("o")->AddComponent<Owner>();
    owner->StartSequence("A", owner->Blink(5));
    owner->StartSequence("B", owner->Blink(5));
    owner->StopSequence("A");
    EXPECT_FALSE(owner->IsSequenceRunning("A"));
    EXPECT_TRUE(owner->IsSequenceRunning("B"));
    // Five waits of 0.5 s take 150 frames, so by 400 B has ended by itself, and the stopped A must
    // not linger in the count.
    w.StepFixed(400);
    EXPECT_EQ(w.RunningSequenceCount(), 0u);
}

TEST(DelayedCalls, RunAtTheirTimeAndCancelByName) {
    World w;
    auto* owner = w.CreateObject("o")->AddComponent<Owner>();
    int resumed = 0, other = 0;
    owner->Invoke("GameResume", 0.5f, [&] { resumed++; });
    owner->Invoke("Other", 0.5f, [&] { other++; });
    // 29 frames are 0.483 s, one frame short of the 30 needed, so the cancel comes at the last
    // moment it can still work.
    w.StepFixed(29);
    EXPECT_EQ(resumed + other, 0);
    EXPECT_TRUE(owner->IsInvoking("GameResume"));
    owner->CancelInvoke("GameResume");
    EXPECT_FALSE(owner->IsInvoking("GameResume"));
    w.StepFixed();
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(other, 1);
}

TEST(Time, ClockAndSmoothedTime) {
    World w;
    w.StepFixed(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    w.SetTimeScale(0.5);
    w.StepFixed(60);
    EXPECT_NEAR(Time::time(), 1.5, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), static_cast<float>(0.5 / 60));
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(1.0 / 60));
    EXPECT_EQ(Time::frameCount(), 120);
}
