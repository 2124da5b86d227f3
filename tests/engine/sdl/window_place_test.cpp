// The window keeps its place between runs: the file in the data folder, what a damaged or
// out-of-range file gives, when a remembered position is no longer on any display, and the
// round trip through the backend itself under SDL's dummy video driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/World.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/WindowPlace.h"
#include "support/Offscreen.h"
#include "support/Flushes.h"
#include "support/TempDir.h"

using engine::sdl::DisplayBounds;
using engine::sdl::WindowPlace;

namespace {
// The temporary stream closes at the end of the statement, so the text is in the file before the
// next line reads it. Binary mode keeps the bytes as given, with no newline translation.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// usable and problem are two answers, not opposites: a missing file is a normal first start and
// gives neither a place nor a message, while a damaged one gives no place and a message.
struct ReadCase {
    const char* name;
    const char* content;  // null: no file
    bool usable;
    bool problem;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadWindowPlaceCase : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadWindowPlaceCase, GivesThePlaceOrSaysWhyNot) {
    const ReadCase& c = GetParam();
    support::TempDir dir("place");
    std::string path = dir / "window.json";
    // A null content leaves the path without a file, while "" is a non-null pointer and makes a
    // file of no bytes. The two must stay apart: the first is silent, the second a problem.
    if (c.content) Write(path, c.content);
    std::string problem;
    std::optional<WindowPlace> p = engine::sdl::ReadWindowPlace(path, problem);
    EXPECT_EQ(p.has_value(), c.usable);
    EXPECT_EQ(!problem.empty(), c.problem) << problem;
    if (c.problem) {
        EXPECT_NE(problem.find(path), std::string::npos) << "the message names the file: " << problem;
    }
    // The usable rows share one set of numbers, so the table needs no expected values; a new
    // usable row has to keep -40, 30, 540 and 960.
    if (p) {
        EXPECT_EQ(p->x, -40);
        EXPECT_EQ(p->y, 30);
        EXPECT_EQ(p->width, 540);
        EXPECT_EQ(p->height, 960);
        // A row that leaves the key out must read as not maximized. The check goes by the row's
        // name, so renaming that row breaks it.
        EXPECT_EQ(p->maximized, std::string(c.name) == "maximized_kept");
    }
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores. Among the rejected rows, 99999999999 does not fit a 32-bit int, and a frame
// needs four numbers, none of them negative.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadWindowPlaceCase,
    testing::Values(ReadCase{"first_start_no_file", nullptr, false, false},
                    ReadCase{"kept_place", R"({"x": -40, "y": 30, "width": 540, "height": 960})", true, false},
                    ReadCase{"truncated", R"({"x": -40, "y": 30, "wid)", false, true},
                    ReadCase{"empty", "", false, true},
                    ReadCase{"not_an_object", "[1, 2, 3, 4]", false, true},
                    ReadCase{"size_missing", R"({"x": 1, "y": 2})", false, true},
                    ReadCase{"size_as_text", R"({"x": 1, "y": 2, "width": "540", "height": 960})", false, true},
                    ReadCase{"fractional", R"({"x": 1.5, "y": 2, "width": 540, "height": 960})", false, true},
                    ReadCase{"no_width", R"({"x": 1, "y": 2, "width": 0, "height": 960})", false, true},
                    ReadCase{"huge", R"({"x": 1, "y": 2, "width": 540, "height": 99999999999})", false, true},
                    ReadCase{"maximized_as_text",
                             R"({"x": -40, "y": 30, "width": 540, "height": 960, "maximized": "yes"})", false, true},
                    ReadCase{"frame_kept", R"({"x": -40, "y": 30, "width": 540, "height": 960, "frame": [1, 20, 1, 1]})",
                             true, false},
                    ReadCase{"frame_of_three", R"({"x": -40, "y": 30, "width": 540, "height": 960, "frame": [1, 20, 1]})",
                             false, true},
                    ReadCase{"frame_negative", R"({"x": -40, "y": 30, "width": 540, "height": 960, "frame": [1, -20, 1, 1]})",
                             false, true},
                    ReadCase{"maximized_kept",
                             R"({"x": -40, "y": 30, "width": 540, "height": 960, "maximized": true})", true, false}),
    [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST(WindowPlace, WritesWhatItReadsBack) {
    support::TempDir dir("place");
    std::string path = dir / "window.json";
    std::string error;
    support::FlushLog flushes;
    ASSERT_TRUE(engine::sdl::WriteWindowPlace(path, {-1200, 64, 480, 853, true, 2, 24, 3, 4}, error)) << error;
    EXPECT_TRUE(flushes.Flushed(path)) << "the place is not on the disk; " << flushes.Said();
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::string problem;
    auto p = engine::sdl::ReadWindowPlace(path, problem);
    ASSERT_TRUE(p) << problem;
    EXPECT_EQ(p->x, -1200);
    EXPECT_EQ(p->y, 64);
    EXPECT_EQ(p->width, 480);
    EXPECT_EQ(p->height, 853);
    EXPECT_TRUE(p->maximized);
    // The outer size adds the frame: 480 + 2 + 3 across and 853 + 24 + 4 down. The four frame
    // numbers differ, so one lost or swapped between the axes on its way through the file changes
    // a sum.
    EXPECT_EQ(p->outerWidth(), 485);
    EXPECT_EQ(p->outerHeight(), 881);
}

// A window too small to read is opened at the smallest size instead.
TEST(WindowPlace, ASizeBelowTheSmallestWindowIsRaisedToIt) {
    support::TempDir dir("place");
    std::string path = dir / "window.json";
    Write(path, R"({"x": 1, "y": 2, "width": 200, "height": 300})");
    std::string problem;
    auto p = engine::sdl::ReadWindowPlace(path, problem);
    ASSERT_TRUE(p) << problem;
    // Raising the size is nothing to report, unlike a width of 0, which the table above expects to
    // be refused with a message.
    EXPECT_TRUE(problem.empty());
    EXPECT_EQ(p->width, engine::sdl::kMinWindowWidth);
    EXPECT_EQ(p->height, engine::sdl::kMinWindowHeight);
}

// The rows lie on both sides of one half: 340 x 780 of a 540 x 960 window on the laptop is about
// 51% and is used, while 540 x 360 of it is 37.5% and is refused.
TEST(WindowPlace, IsUsedWhereMostOfTheWindowIsOnOneDisplayAndBroughtWholeOntoIt) {
    using engine::sdl::Position;
    // A laptop screen with a second monitor to its left, its top 200 points lower.
    const std::vector<DisplayBounds> two{{0, 0, 1920, 1080}, {-1280, 200, 1280, 1024}};
    const std::vector<DisplayBounds> laptop{{0, 0, 1920, 1080}};
    const std::optional<Position> none;
    // A place that is used is shifted until it fits. The left monitor ends at 200 + 1024 = 1224,
    // and a height of 960 from y 300 would reach 1260, so y becomes 264. A window larger than the
    // display goes to the display's top-left corner.
    struct Case {
        const char* what;
        WindowPlace place;
        // The position is the corner of the outer frame: with 1 on either side a width of 540
        // becomes 542, and 1920 - 542 gives 1378, though the bare 540 would have fitted at 1380.
        std::optional<Position> onTwo, onLaptop;
    } cases[] = {
        {"centred on the laptop", {700, 60, 540, 960}, Position{700, 60}, Position{700, 60}},
        {"on the left monitor, its foot over the edge", {-900, 300, 540, 960}, Position{-900, 264}, none},
        {"more on the laptop than on the monitor", {-200, 300, 540, 960}, Position{0, 120}, Position{0, 120}},
        {"mostly above every screen", {700, -600, 540, 960}, none, none},
        {"left monitor, title bar above its top", {-900, 100, 540, 960}, Position{-900, 200}, none},
        {"120 x 180 of it on the laptop's corner", {1800, 900, 558, 993}, none, none},
        {"only a sliver on the laptop", {1900, 60, 540, 960}, none, none},
        {"far right of everything", {5000, 60, 540, 960}, none, none},
        {"larger than the laptop", {-10, -10, 2000, 1200}, Position{0, 0}, Position{0, 0}},
        {"its frame's right edge over the laptop's", {1380, 60, 540, 960, false, 1, 20, 1, 1}, Position{1378, 60},
         Position{1378, 60}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::sdl::PlaceOnDisplays(c.place, two), c.onTwo) << c.what << ", two screens";
        EXPECT_EQ(engine::sdl::PlaceOnDisplays(c.place, laptop), c.onLaptop) << c.what << ", laptop alone";
    }
    EXPECT_EQ(engine::sdl::PlaceOnDisplays({0, 0, 540, 960}, {}), none) << "no display at all";
}

// The backend keeps the window's size in the file on closing and opens the next window at it;
// a position off every display gives way to the default one.
TEST(WindowPlace, TheBackendKeepsTheWindowBetweenRuns) {
    support::TempDir dir("place");
    std::string path = dir / "window.json";
    engine::World w;
    engine::sdl::BackendOptions o = support::DummyWindow(360, 640);
    o.placeFile = path;
    std::string err, problem;
    {
        // Each run has a backend in a scope of its own, so it is destroyed before the file is read
        // and before the next one starts.
        engine::sdl::Backend b;
        ASSERT_TRUE(b.Start(w, o, err)) << err;
        b.Stop();
    }
    auto kept = engine::sdl::ReadWindowPlace(path, problem);
    ASSERT_TRUE(kept) << problem;
    EXPECT_EQ(kept->width, 360);
    EXPECT_EQ(kept->height, 640);

    // No size asked for: the remembered one; the position off-screen is not used.
    Write(path, R"({"x": 90000, "y": 40, "width": 405, "height": 720})");
    // Both stay zero for the runs below as well, so those too take their size from the file or,
    // failing that, the default.
    o.width = o.height = 0;
    {
        engine::sdl::Backend b;
        ASSERT_TRUE(b.Start(w, o, err)) << err;
        EXPECT_EQ(b.screenWidth(), 405);
        EXPECT_EQ(b.screenHeight(), 720);
        b.Stop();
    }
    kept = engine::sdl::ReadWindowPlace(path, problem);
    ASSERT_TRUE(kept) << problem;
    EXPECT_LT(kept->x, 1024) << "the window opened on the display, and that is what is kept";
    EXPECT_EQ(kept->width, 405);

    // A size kept from a bigger screen than the dummy driver's 1024 x 768 one is cut to fit.
    Write(path, R"({"x": 0, "y": 0, "width": 1500, "height": 2600})");
    {
        engine::sdl::Backend b;
        ASSERT_TRUE(b.Start(w, o, err)) << err;
        b.Stop();
    }
    kept = engine::sdl::ReadWindowPlace(path, problem);
    ASSERT_TRUE(kept) << problem;
    EXPECT_LE(kept->width, 1024);
    EXPECT_LE(kept->height, 768);

    // A damaged file: the default window, and a good file again on closing.
    Write(path, "{\"x\": 1");
    {
        engine::sdl::Backend b;
        // The capture has to begin before Start, and it is ended before the assertion: a failing
        // ASSERT_TRUE returns from the test and would leave stderr captured.
        testing::internal::CaptureStderr();
        bool started = b.Start(w, o, err);
        std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << err;
        EXPECT_NE(said.find("window.json"), std::string::npos) << said;
        // One newline means one line of message: the damage is reported once.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        b.Stop();
    }
    EXPECT_TRUE(engine::sdl::ReadWindowPlace(path, problem)) << problem;
}

}  // namespace
