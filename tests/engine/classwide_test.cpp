// Class-wide fields declared through QORB_CLASSWIDE: one call puts every one back to what a start
// gives it, though no list names them. The fields here belong to a class of this test alone.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ClassWide.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "support/TempDir.h"

namespace {

int gSeed = 7;                     // what a run has set before its fields are made
std::vector<std::string> gMade;    // initializers in the order they ran
int gHandlesEnded = 0;

int SeedNow(const char* who) {
    gMade.push_back(who);
    return gSeed;
}
std::string Greeting() { return "hello"; }

// A value that cannot be assigned: a reset ends it and makes a new one in its place.
struct Handle {
    explicit Handle(int n) : n(n) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { ++gHandlesEnded; }
    int n;
};

}  // namespace

class Probe {
public:
    static Probe* self;
    static bool flag;
    static int count;
    static std::vector<int> pool;
    static std::array<std::array<std::string, 3>, 2> grid;
    static std::function<std::string()> greet;
    static std::unique_ptr<int> owned;
    static Handle handle;
    static int firstSeed, secondSeed;

    static int& hidden() { return secret; }

private:
    static int secret;
};

QORB_CLASSWIDE(Probe::self);
QORB_CLASSWIDE(Probe::flag);
QORB_CLASSWIDE(Probe::count, -1);
QORB_CLASSWIDE(Probe::pool, 3, 9);
QORB_CLASSWIDE(Probe::grid);
QORB_CLASSWIDE(Probe::greet, Greeting);
QORB_CLASSWIDE(Probe::owned);
QORB_CLASSWIDE(Probe::handle, 5);
QORB_CLASSWIDE(Probe::firstSeed, SeedNow("first"));
QORB_CLASSWIDE(Probe::secondSeed, SeedNow("second") + 1);
QORB_CLASSWIDE(Probe::secret, count + 43);  // the class's own names, private ones too

namespace {

TEST(ClassWide, FieldsStartFromTheirInitializers) {
    EXPECT_EQ(Probe::count, -1);
    EXPECT_EQ(Probe::pool, (std::vector<int>{9, 9, 9}));  // constructor arguments, as in pool(3, 9)
    EXPECT_EQ(Probe::greet(), "hello");
    EXPECT_EQ(Probe::handle.n, 5);
    EXPECT_EQ(Probe::hidden(), 42);
    const engine::classwide::Field* f = engine::classwide::Find(&Probe::count);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->name, "Probe::count");
    EXPECT_NE(std::string(f->file).find("classwide_test.cpp"), std::string::npos);
    EXPECT_GT(f->line, 0);
}

TEST(ClassWide, OneCallPutsEveryFieldBack) {
    Probe p;
    Probe::self = &p;
    Probe::flag = true;
    Probe::count = 12;
    Probe::pool.clear();
    Probe::grid[1][2] = "x";
    Probe::greet = nullptr;
    Probe::owned = std::make_unique<int>(3);
    Probe::handle.n = 99;
    Probe::hidden() = 0;
    const int ended = gHandlesEnded;

    engine::classwide::ResetAll();

    EXPECT_EQ(Probe::self, nullptr);
    EXPECT_FALSE(Probe::flag);
    EXPECT_EQ(Probe::count, -1);
    EXPECT_EQ(Probe::pool, (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(Probe::grid[1][2], "");
    ASSERT_TRUE(Probe::greet);
    EXPECT_EQ(Probe::greet(), "hello");
    EXPECT_EQ(Probe::owned, nullptr);
    EXPECT_EQ(Probe::handle.n, 5);
    EXPECT_EQ(gHandlesEnded, ended + 1);  // the old handle ended once, the new one lives
    EXPECT_EQ(Probe::hidden(), 42);
}

// An initializer runs again at each reset, after what the run set, and in the order the start
// ran them: a generator made under the seed of this run, as a start would make it.
TEST(ClassWide, InitializersRunAgainInTheOrderOfTheStart) {
    gMade.clear();
    gSeed = 100;
    engine::classwide::ResetAll();
    EXPECT_EQ(Probe::firstSeed, 100);
    EXPECT_EQ(Probe::secondSeed, 101);
    EXPECT_EQ(gMade, (std::vector<std::string>{"first", "second"}));
    gSeed = 7;
    engine::classwide::ResetAll();
    EXPECT_EQ(Probe::firstSeed, 7);
}

// The engine's own process state goes with the fields: the open preference store closes as a
// process that ends without saving leaves it, the log starts empty, no quit is asked; what the
// program set up (the data folder, the platform) stays.
TEST(ClassWide, EngineStateOfAProcessGoesTheDeviceStays) {
    support::TempDir dir("classwide");
    engine::Application::SetPersistentDataPath(dir.path());
    engine::Application::platform = engine::RuntimePlatform::Android;
    engine::PlayerPrefs::Open(dir / "prefs.json");
    engine::PlayerPrefs::SetString("kept", "1");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    engine::PlayerPrefs::SetString("unsaved", "1");
    engine::Debug::Log("a line of the last run");
    engine::Application::Quit();

    engine::classwide::ResetAll();

    EXPECT_TRUE(engine::Debug::Lines().empty());
    EXPECT_FALSE(engine::Application::quitRequested);
    EXPECT_EQ(engine::Application::platform, engine::RuntimePlatform::Android);
    EXPECT_EQ(engine::Application::persistentDataPath(), dir.path());
    // The next use opens the data folder's file again, as saved.
    EXPECT_EQ(engine::PlayerPrefs::GetString("kept"), "1");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("unsaved"));
    engine::PlayerPrefs::Close();
    engine::Application::platform = engine::RuntimePlatform::Desktop;
}

}  // namespace
