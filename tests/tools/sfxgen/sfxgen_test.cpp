// Checks the sound clip generator: the six clips the game plays, their shape (length, level,
// silent ends, pitch), the WAV bytes, the writer's folder handling, and that the clips kept in
// assets/music are the ones the generator makes today.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sfx_files.h"

namespace {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

// The names the game plays and the longest each may run.
struct Expected {
    const char* name;
    double maxSeconds;
};
constexpr Expected kExpected[] = {
    {"click", 0.15},  {"sfx_down", 0.4},      {"merge", 0.7},
    {"newNum", 0.8},  {"sfx_countdown", 0.3}, {"gamecomplete", 1.3},
};

Samples Synth(const std::string& name) {
    for (const sfxgen::Clip& clip : sfxgen::Clips())
        if (name == clip.name) return clip.synth();
    ADD_FAILURE() << "no clip named " << name;
    return {};
}

double Seconds(std::size_t samples) { return static_cast<double>(samples) / sfxgen::kSampleRate; }
std::size_t At(double seconds) { return static_cast<std::size_t>(seconds * sfxgen::kSampleRate); }

int Peak(const Samples& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(int{s[i]}));
    return peak;
}

// The strongest frequency between 40 Hz and 6 kHz in [from, to) seconds, by a Goertzel scan
// over a Hann-windowed stretch, in 5 Hz steps.
double DominantFrequency(const Samples& s, double from, double to) {
    const std::size_t a = At(from), b = std::min(At(to), s.size());
    const std::size_t n = b - a;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = s[a + i] * (0.5 - 0.5 * std::cos(2.0 * sfxgen::kPi * i / (n - 1)));
    double best = 0.0, bestPower = -1.0;
    for (double f = 40.0; f <= 6000.0; f += 5.0) {
        const double coeff = 2.0 * std::cos(2.0 * sfxgen::kPi * f / sfxgen::kSampleRate);
        double s1 = 0.0, s2 = 0.0;
        for (double v : x) {
            const double s0 = v + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

struct Wav {
    std::uint16_t format, channels, blockAlign, bits;
    std::uint32_t sampleRate, byteRate;
    Samples samples;
};

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

bool Tag(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

// Reads a canonical 44-byte-header WAV file; says what is wrong when it is not one.
std::optional<Wav> ParseWav(const std::vector<std::uint8_t>& b, std::string& why) {
    const auto fail = [&why](const char* reason) {
        why = reason;
        return std::optional<Wav>{};
    };
    if (b.size() < 44) return fail("shorter than a WAV header");
    if (!Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) return fail("no RIFF/WAVE tags");
    if (Le(b, 4, 4) != b.size() - 8) return fail("RIFF size does not match the file");
    if (!Tag(b, 12, "fmt ") || Le(b, 16, 4) != 16) return fail("no 16-byte fmt chunk");
    if (!Tag(b, 36, "data")) return fail("no data chunk after fmt");
    const std::uint32_t dataBytes = Le(b, 40, 4);
    if (dataBytes != b.size() - 44) return fail("data size does not match the file");
    if (dataBytes % 2 != 0) return fail("odd data size");
    Wav w{static_cast<std::uint16_t>(Le(b, 20, 2)), static_cast<std::uint16_t>(Le(b, 22, 2)),
          static_cast<std::uint16_t>(Le(b, 32, 2)), static_cast<std::uint16_t>(Le(b, 34, 2)),
          Le(b, 24, 4), Le(b, 28, 4), {}};
    for (std::size_t i = 44; i < b.size(); i += 2)
        w.samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(Le(b, i, 2))));
    return w;
}

void ExpectGameFormat(const Wav& w) {
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.sampleRate, 44100u);
    EXPECT_EQ(w.byteRate, 88200u);
    EXPECT_EQ(w.blockAlign, 2);
    EXPECT_EQ(w.bits, 16);
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SfxClips, TheGeneratorMakesExactlyTheSixClipsTheGamePlays) {
    std::set<std::string> names;
    for (const sfxgen::Clip& clip : sfxgen::Clips()) names.insert(clip.name);
    std::set<std::string> expected;
    for (const Expected& e : kExpected) expected.insert(e.name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(sfxgen::Clips().size(), std::size(kExpected));
}

TEST(SfxClips, EveryClipIsShortAtMinusThreeDbfsAndStartsAndEndsOnSilence) {
    const double target = 32767.0 * std::pow(10.0, -3.0 / 20.0);
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const Samples s = Synth(e.name);
        ASSERT_FALSE(s.empty());
        EXPECT_GE(Seconds(s.size()), 0.03);
        EXPECT_LE(Seconds(s.size()), e.maxSeconds);

        const int peak = Peak(s, 0, s.size());
        EXPECT_LT(peak, 32767) << "reaches full scale";
        EXPECT_NEAR(peak, target, target * 0.06) << "peak not about -3 dBFS";

        // No click at either end: the first and last samples are silent and the level rises
        // and falls over a few milliseconds.
        EXPECT_LE(std::abs(int{s.front()}), 30);
        EXPECT_LE(std::abs(int{s.back()}), 30);
        EXPECT_LT(Peak(s, 0, At(0.0005)), peak / 4);
        EXPECT_LT(Peak(s, s.size() - At(0.001), s.size()), peak / 50);

        EXPECT_EQ(s, Synth(e.name)) << "output is not deterministic";
    }
}

TEST(SfxClips, EachClipSitsAtThePitchItsRoleNeeds) {
    struct Case {
        const char* name;
        double from, to;  // seconds
        double lowHz, highHz;
    };
    const Case cases[] = {
        {"sfx_down", 0.0, 0.06, 40.0, 200.0},          // a low thud
        {"click", 0.0, 0.03, 900.0, 1400.0},           // a light tap
        {"merge", 0.0, 0.2, 760.0, 810.0},             // one chime on G5
        {"newNum", 0.0, 0.065, 1000.0, 1090.0},        // the rising chime starts on C6 ...
        {"newNum", 0.2, 0.4, 1540.0, 1600.0},          // ... and ends on G6
        {"sfx_countdown", 0.0, 0.08, 850.0, 910.0},    // a tick on A5
        {"gamecomplete", 0.0, 0.12, 380.0, 405.0},     // the fanfare starts on G4 ...
        {"gamecomplete", 0.45, 0.8, 500.0, 1100.0},    // ... and lands on a higher chord
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.from) + " s");
        const double f = DominantFrequency(Synth(c.name), c.from, c.to);
        EXPECT_GE(f, c.lowHz);
        EXPECT_LE(f, c.highHz);
    }
}

TEST(SfxWav, HeaderDescribes16BitMonoPcmAndSizesMatchTheData) {
    const Samples samples = {0, 1, -1, 32767, -32768, 0x1234};
    const std::vector<std::uint8_t> bytes = sfxgen::EncodeWav(samples);
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    std::string why;
    const std::optional<Wav> wav = ParseWav(bytes, why);
    ASSERT_TRUE(wav) << why;
    ExpectGameFormat(*wav);
    EXPECT_EQ(wav->samples, samples);
    EXPECT_EQ(bytes[44 + 2 * 5], 0x34) << "samples are not little-endian";

    const std::vector<std::uint8_t> empty = sfxgen::EncodeWav({});
    EXPECT_EQ(empty.size(), 44u);
    ASSERT_TRUE(ParseWav(empty, why)) << why;
}

class SfxWriteAll : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) /
               ("sfxgen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(SfxWriteAll, MakesTheFolderAndWritesEveryClipAsAReadableWav) {
    const fs::path out = root / "nested" / "music";
    std::string error;
    ASSERT_TRUE(sfxgen::WriteAll(out, error)) << error;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        std::string why;
        const std::optional<Wav> wav = ParseWav(ReadBytes(out / (std::string(e.name) + ".wav")), why);
        ASSERT_TRUE(wav) << why;
        ExpectGameFormat(*wav);
        EXPECT_EQ(wav->samples, Synth(e.name));
    }
}

TEST_F(SfxWriteAll, RefusesAFileInPlaceOfTheFolderWithAMessage) {
    fs::create_directories(root);
    const fs::path blocker = root / "music";
    std::ofstream(blocker) << "not a folder";
    std::string error;
    EXPECT_FALSE(sfxgen::WriteAll(blocker, error));
    EXPECT_NE(error.find(blocker.string()), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(blocker).size(), 12u) << "the file in the way was changed";
}

// The game loads the clips kept in assets/music; they must be today's generator output, so a
// change to the synthesis that was not regenerated shows up here. One step of rounding is
// allowed for floating-point differences between builds.
TEST(SfxAssets, KeptClipsMatchTheGenerator) {
    const fs::path folder = SFX_ASSET_DIR;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const fs::path file = folder / (std::string(e.name) + ".wav");
        ASSERT_TRUE(fs::is_regular_file(file)) << file << " is missing";
        std::string why;
        const std::optional<Wav> wav = ParseWav(ReadBytes(file), why);
        ASSERT_TRUE(wav) << why;
        ExpectGameFormat(*wav);
        const Samples made = Synth(e.name);
        ASSERT_EQ(wav->samples.size(), made.size()) << "regenerate with: sfxgen assets/music";
        int worst = 0;
        for (std::size_t i = 0; i < made.size(); ++i)
            worst = std::max(worst, std::abs(int{wav->samples[i]} - int{made[i]}));
        EXPECT_LE(worst, 1) << "regenerate with: sfxgen assets/music";
    }
}

}  // namespace
