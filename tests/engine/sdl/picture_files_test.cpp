// The generated pictures' files: what the build's generator writes, the window app reads back
// exactly (pixels, size, pixels per unit, nine-slice borders, name), and a folder that is broken
// is refused or skipped picture by picture, so that the makers draw instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Pictures.h"
#include "engine/Render.h"
#include "engine/sdl/PictureFiles.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
// Pictures of odd sizes, soft edges, colours under partial alpha and borders.
std::vector<std::pair<std::string, Sprite>> Samples() {
    std::vector<std::pair<std::string, Sprite>> out;
    auto add = [&](Sprite s) { out.emplace_back(pictures::Key(s->name, s->width, s->height, "test"), s); };
    add(sprites::RoundedRect("card", 37, 21, 6, Color::Rgb(0x3B82F6, 0.8f), 50, Color::Rgb(0xF2C14E), 2));
    add(sprites::Ring("ring", 33, 5, Color::Rgb(0xFF7EB6), 120));
    auto odd = std::make_shared<SpriteData>();
    odd->name = "odd name/with:marks";
    odd->width = 3;
    odd->height = 2;
    odd->pixels = {0x00000000u, 0xFF000080u, 0x00FF00FFu, 0x0000FF01u, 0x12345678u, 0xFFFFFFFFu};
    odd->pixelsPerUnit = 33.25f;
    odd->border[0] = 1;
    odd->border[3] = 0.5f;
    add(odd);
    return out;
}
}  // namespace

TEST(PictureFiles, WhatIsWrittenIsReadBackExactly) {
    support::TempDir tmp("pictures");
    const std::string dir = tmp / "roundtrip";  // not there yet: the writer makes it
    const auto samples = Samples();
    std::string error;
    ASSERT_TRUE(sdl::WritePictureFiles(dir, samples, error)) << error;
    ASSERT_TRUE(sdl::InstallPictureFiles(dir, error)) << error;
    for (const auto& [key, want] : samples) {
        Sprite got = pictures::Ready(key);
        ASSERT_NE(got, nullptr) << key;
        EXPECT_EQ(got->name, want->name);
        EXPECT_EQ(got->width, want->width);
        EXPECT_EQ(got->height, want->height);
        EXPECT_EQ(got->pixels, want->pixels) << key;
        EXPECT_EQ(got->pixelsPerUnit, want->pixelsPerUnit);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got->border[i], want->border[i]) << key << " border " << i;
        EXPECT_EQ(pictures::Ready(key), got) << "a picture in use is read once";
    }
    EXPECT_EQ(pictures::Ready(pictures::Key("card", 38, 21, "test")), nullptr) << "another size is another picture";
    pictures::SetSource(nullptr);
}

TEST(PictureFiles, ABrokenFolderLeavesThePicturesToTheirMakers) {
    support::TempDir tmp("pictures");
    const std::string dir = tmp / "broken";  // not there yet: the writer makes it
    const auto samples = Samples();
    std::string error;
    ASSERT_TRUE(sdl::WritePictureFiles(dir, samples, error)) << error;
    const std::string manifest = dir + "/" + sdl::kPictureManifest;
    std::string text;
    {
        std::ifstream in(manifest);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* what;
        std::string manifest;
    } refused[] = {
        {"a line with too few fields", text + "key\tfile.png\t3\n"},
        {"a size that is not a number", text + "k\tf.png\tthree\t2\t100\t0\t0\t0\t0\tn\n"},
        {"a file outside the folder", text + "k\t../f.png\t3\t2\t100\t0\t0\t0\t0\tn\n"},
        {"a zero size", text + "k\tf.png\t0\t2\t100\t0\t0\t0\t0\tn\n"},
    };
    for (const Case& c : refused) {
        std::ofstream(manifest, std::ios::trunc) << c.manifest;
        error.clear();
        EXPECT_FALSE(sdl::InstallPictureFiles(dir, error)) << c.what;
        EXPECT_NE(error.find("line"), std::string::npos) << c.what << ": " << error;
    }
    // A picture whose file is missing or of another size is drawn by its maker instead.
    std::ofstream(manifest, std::ios::trunc) << text;
    std::filesystem::remove(dir + "/0-card.png");
    std::filesystem::copy_file(dir + "/2-odd_name_with_marks.png", dir + "/1-ring.png",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(sdl::InstallPictureFiles(dir, error)) << error;
    EXPECT_EQ(pictures::Ready(samples[0].first), nullptr);
    EXPECT_EQ(pictures::Ready(samples[1].first), nullptr);
    EXPECT_NE(pictures::Ready(samples[2].first), nullptr);
    pictures::SetSource(nullptr);
    EXPECT_FALSE(sdl::InstallPictureFiles(dir + "/none", error));
}
