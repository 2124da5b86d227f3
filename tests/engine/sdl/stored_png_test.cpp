// The page's reader of the build's picture files (engine/PictureFiles: no SDL, no zlib): what the
// build's writer makes, it reads back exactly, as the window's reader does; a file that is not
// what the build writes is refused with a reason, so that its maker draws the picture instead.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

#include "engine/PictureFiles.h"
#include "engine/Pictures.h"
#include "engine/sdl/PictureFiles.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
// A small picture and one whose rows take more than one stored block (65535 bytes at most each).
std::vector<std::pair<std::string, Sprite>> Samples() {
    std::vector<std::pair<std::string, Sprite>> out;
    out.emplace_back("small", sprites::RoundedRect("card", 37, 21, 6, Color::Rgb(0x3B82F6, 0.8f), 50, Color::Rgb(0xF2C14E), 2));
    auto big = std::make_shared<SpriteData>();
    big->name = "big";
    big->width = 300;
    big->height = 140;
    for (int i = 0; i < big->width * big->height; ++i) big->pixels.push_back(0x01020304u * static_cast<std::uint32_t>(i) ^ 0x80FF00u);
    big->border[2] = 30;
    out.emplace_back("big", big);
    return out;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }

// The samples written by the build's writer into a folder of their own.
class StoredPng : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sdl::WritePictureFiles(dir, samples, error)) << error; }
    support::TempDir tmp{"stored"};
    const std::string dir = tmp / "pictures";
    const std::vector<std::pair<std::string, Sprite>> samples = Samples();
    std::string error;
};
}  // namespace

TEST_F(StoredPng, WhatTheBuildWritesIsReadBackExactlyWithoutSdl) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const SpriteData& want = *samples[i].second;
        Sprite got = pictures::ReadStoredPng(dir + "/" + std::to_string(i) + "-" + want.name + ".png", want.width, want.height, error);
        ASSERT_NE(got, nullptr) << error;
        EXPECT_EQ(got->pixels, want.pixels) << want.name;
    }
    // Installed as the page installs them: the folder's pictures with their manifest's details.
    ASSERT_TRUE(pictures::InstallFiles(dir, pictures::ReadStoredPng, error)) << error;
    Sprite big = pictures::Ready("big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->pixels, samples[1].second->pixels);
    EXPECT_EQ(big->border[2], 30);
    pictures::SetSource(nullptr);
}

TEST_F(StoredPng, AFileThatIsNotTheBuildsIsRefusedWithAReason) {
    const std::string good = Read(dir + "/1-big.png");
    ASSERT_GT(good.size(), 300u * 140 * 4);
    // The same picture as a PNG another program writes: compressed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 140, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SavePNG(s, (tmp / "compressed.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;  // a byte of a pixel: the checksum no longer holds
    struct Case {
        const char* what;
        std::string bytes;
        int w = 300, h = 140;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"a byte changed", flipped},
        {"asked for at another size", good, 301, 140},
        {"not a PNG", "just some text"},
        {"an empty file", ""},
        {"compressed", Read(tmp / "compressed.png")},
    };
    for (const Case& c : cases) {
        Write(tmp / "case.png", c.bytes);
        error.clear();
        EXPECT_EQ(pictures::ReadStoredPng(tmp / "case.png", c.w, c.h, error), nullptr) << c.what;
        EXPECT_NE(error.find("case.png"), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_EQ(pictures::ReadStoredPng(tmp / "none.png", 300, 140, error), nullptr);
}
