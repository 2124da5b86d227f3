// The audio model without a device: the null backend plays only the clips it loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(Audio, NullBackendCountsLoadedClipsOnly) {
    Audio::SetBackend(nullptr);
    auto* null = Audio::Null();
    ASSERT_NE(null, nullptr);
    std::string path = (fs::temp_directory_path() / "qorb-clip.wav").string();
    { std::ofstream(path) << "RIFF"; }
    ASSERT_TRUE(null->Load("click", path));
    Audio::PlayOneShot(AudioClip{"click", true});
    Audio::PlayOneShot(AudioClip{"missing", false});
    EXPECT_EQ(null->played, (std::vector<std::string>{"click"}));
    fs::remove(path);
}
