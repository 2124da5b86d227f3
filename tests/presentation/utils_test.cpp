/*
 * Checks the free functions of utils one area at a time: time, writable folder, screen shape,
 * seeded numbers, plane geometry, and files and pictures. The tests take the data folder `dir`,
 * the `world` and ReadFile from the FreshProcess fixture. Several of them steer the code by
 * assigning process-wide hooks of engine::Application, and a hook stays in force until it is
 * assigned again, so the order of the lines inside a test matters.
 */
#include <set>

#include "support/FreshProcess.h"
#include "presentation/utils.h"

namespace {

using Utils = FreshProcess;

TEST_F(Utils, TimeFolderAndScreenShape) {
    using namespace std::chrono;
    // Fractions are cut towards zero on both sides of the epoch: -1.9 s gives -1, where rounding
    // down would give -2.
    EXPECT_EQ(utils::SecondsSinceEpoch(system_clock::time_point(milliseconds(1900))), 1);
    EXPECT_EQ(utils::SecondsSinceEpoch(system_clock::time_point(milliseconds(-1900))), -1);
    EXPECT_NEAR(static_cast<double>(utils::CurrentSeconds()),
                static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()), 2);

    std::string desktop = utils::GetWritablePath("");
    EXPECT_EQ(desktop, dir + "/CacheData");
    EXPECT_EQ(utils::GetWritablePath("/shots"), dir + "/shots");
    // The two checks above depend on the fixture's starting platform; on Android the argument is
    // ignored and the data folder itself comes back.
    engine::Application::platform = engine::RuntimePlatform::Android;
    EXPECT_EQ(utils::GetWritablePath("/ignored"), dir);

    // Height over width decides: 1440/720 = 2 counts as tall, 1280/720 = 1.78 does not.
    EXPECT_TRUE(utils::IsIphoneX(720, 1440));
    EXPECT_FALSE(utils::IsIphoneX(720, 1280));
    world->SetScreenSize(600, 1300);
    EXPECT_TRUE(utils::IsIphoneX());
    EXPECT_EQ(utils::OffsetIphoneX(), 0);
}

TEST_F(Utils, SeededNumbersAreUniqueAndInRange) {
    utils::setRandomSeed(5);
    std::set<int> seen;
    int first = 0;
    for (int i = 0; i < 100; ++i) {
        int k = utils::getRandomBySeed();
        if (i == 0) first = k;
        EXPECT_GE(k, 23);
        EXPECT_LT(k, 16777215);
        EXPECT_EQ(utils::randomSend, k);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 100u);
    // Seeding again has to empty alreadyUse as well, or the repeated first number would count as
    // taken.
    utils::setRandomSeed(5);
    EXPECT_TRUE(utils::alreadyUse.empty());
    EXPECT_EQ(utils::getRandomBySeed(), first);  // same seed, same first number
}

TEST_F(Utils, PlaneGeometry) {
    EXPECT_FLOAT_EQ(utils::xAxleVTD({0, -1}), 270);
    EXPECT_FLOAT_EQ(utils::xAxleVTD({1, 0}), 0);
    EXPECT_FLOAT_EQ(utils::xAxleVTD({-1, 1}), 135);
    // The distance is measured in the plane: with z = 9 counted it would be about 9.85, not 4.
    EXPECT_FLOAT_EQ(utils::DisPoint2Line({3, 4, 9}, {0, 0, 0}, {10, 0, 0}), 4);
    engine::Vec3 p = utils::PointProjectLine({3, 4, 5}, {0, 0, 0}, {10, 0, 0});
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 0);
    engine::Vec3 c = utils::PointOnCircle({1, 1, 0}, 2, 90);
    EXPECT_NEAR(c.x, 1, 1e-5);
    EXPECT_NEAR(c.y, 3, 1e-5);
    engine::Vec2 d = utils::xAxleDTV(180);
    EXPECT_NEAR(d.x, -1, 1e-6);
}

TEST_F(Utils, FilesAndPicturesGoThroughTheBackend) {
    std::string path = dir + "/note.txt";
    ASSERT_TRUE(utils::SaveTxt(path, "first"));
    // The second text is shorter, so appending ("first2nd") or writing without truncation
    // ("2ndst") would both show.
    ASSERT_TRUE(utils::SaveTxt(path, "2nd"));
    EXPECT_EQ(ReadFile(path), "2nd");

    // Without a backend there is no picture, and a save that cannot happen keeps the old file.
    engine::Application::capturePixels = nullptr;
    engine::Application::saveJpeg = nullptr;
    EXPECT_EQ(utils::CaptureScreenshot({}, {0, 0, 4, 2}), nullptr);
    EXPECT_FALSE(utils::SaveTexture(path, nullptr));
    EXPECT_EQ(ReadFile(path), "2nd");

    engine::Application::capturePixels = [](int x, int y, int w, int h, std::vector<std::uint32_t>& px) {
        px.assign(static_cast<std::size_t>(w * h), 0x112233ffu + static_cast<std::uint32_t>(x + y));
        return true;
    };
    std::vector<std::uint32_t> written;
    engine::Application::saveJpeg = [&](const std::string& p, int w, int h, const std::vector<std::uint32_t>& px) {
        written = px;
        std::ofstream(p) << w << "x" << h;
        return true;
    };
    engine::Sprite pic = utils::CaptureScreenshot({}, {1, 2, 4, 2});
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 4);
    EXPECT_EQ(pic->pixels.size(), 8u);
    EXPECT_TRUE(utils::SaveTexture(dir + "/shot.jpg", pic));
    EXPECT_EQ(ReadFile(dir + "/shot.jpg"), "4x2");
    EXPECT_EQ(written, pic->pixels);
    // The save hook refers to the local `written`, so it must be gone before the test returns.
    engine::Application::capturePixels = nullptr;
    engine::Application::saveJpeg = nullptr;
}

}  // namespace
