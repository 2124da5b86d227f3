// The audio model without a device: the null backend plays only the clips it loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/TempDir.h"

using namespace engine;

TEST(Audio, NullBackendCountsLoadedClipsOnly) {
    Audio::SetBackend(nullptr);
    auto* null = Audio::Null();
    ASSERT_NE(null, nullptr);
    support::TempDir dir("audio");
    std::string path = dir / "click.wav";
    { std::ofstream(path) << "RIFF"; }
    ASSERT_TRUE(null->Load("click", path));
    Audio::PlayOneShot(AudioClip{"click", true});
    Audio::PlayOneShot(AudioClip{"missing", false});
    EXPECT_EQ(null->played, (std::vector<std::string>{"click"}));
}
