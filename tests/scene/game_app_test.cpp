// A fresh start of the game in one process: every class-wide field back to its first value,
// a field added to a class the usual way included, though nothing names it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/ClassWide.h"
#include "persistence/GameUser.h"
#include "persistence/Settings.h"
#include "presentation/AudioSystem.h"
#include "scene/GameApp.h"

namespace {

class Visitor {
public:
    static Visitor* self;
    static bool seen;
    static std::array<std::string, 4> notes;
};

}  // namespace

QORB_CLASSWIDE(Visitor::self);
QORB_CLASSWIDE(Visitor::seen);
QORB_CLASSWIDE(Visitor::notes);

namespace {

void Leave(Visitor& v) {
    Visitor::self = &v;
    Visitor::seen = true;
    Visitor::notes[3] = "left over";
}

TEST(GameApp, FreshStartResetsEveryClassWideField) {
    Visitor v;
    Leave(v);
    {
        scene::GameApp app;
        EXPECT_EQ(Visitor::self, nullptr);
        EXPECT_FALSE(Visitor::seen);
        EXPECT_EQ(Visitor::notes[3], "");
        Leave(v);
        app.Relaunch();  // a player closing the game and opening it again
        EXPECT_FALSE(Visitor::seen);
    }
    Leave(v);
    scene::GameAppOptions same;
    same.freshProcess = false;  // the same process goes on
    scene::GameApp app(same);
    EXPECT_TRUE(Visitor::seen);
}

// What a run holds only in memory, and no start-up step sets again, is gone at the next start:
// settings a test put in force, the name of a copy kept in another data folder, the time of the
// last throttled sound (kept, it would hold every throttled sound back in the new run's clock).
TEST(GameApp, FreshStartForgetsWhatTheLastRunHeldOnlyInMemory) {
    scene::GameApp app;
    app.Step();
    const std::string shipped = GameSettings::Get().tnInitText;
    GameSettings forged = GameSettings::Get();
    forged.tnInitText = "{\"forged\":1}";
    GameSettings::Override(forged);
    GameUser::lastKeptCopy = "/elsewhere/useInfo-unreadable";
    AudioSystem::lastPlayTime = 1e6f;

    app.Relaunch();
    app.Step();
    EXPECT_EQ(GameSettings::Get().tnInitText, shipped);
    EXPECT_EQ(GameUser::lastKeptCopy, "");
    EXPECT_EQ(AudioSystem::lastPlayTime, 0.0f);
}

}  // namespace
