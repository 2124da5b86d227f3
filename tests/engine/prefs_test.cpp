#include <gtest/gtest.h>

#include <random>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Engine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("qorb-prefs-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(Prefs, CrashBetweenTempWriteAndRenameKeepsOldValues) {
    TempDir dir;
    std::string file = (dir.path / "prefs.json").string();
    {
        PreferenceStore s(file);
        s.Load();
        s.SetString("key_useInfo", "{\"bestScorce\":100}");
        s.SetString("key_sound", "true");
        ASSERT_TRUE(s.Save());
    }
    {
        PreferenceStore s(file);
        s.Load();
        s.SetString("key_useInfo", "{\"bestScorce\":999}");
        s.DeleteKey("key_sound");
        PreferenceStore::saveHook = [](PreferenceStore::SaveStage st) {
            if (st == PreferenceStore::SaveStage::TempWritten) throw std::runtime_error("power cut");
        };
        EXPECT_THROW(s.Save(), std::runtime_error);
        PreferenceStore::saveHook = nullptr;
    }
    PreferenceStore after(file);
    EXPECT_TRUE(after.Load());
    EXPECT_EQ(after.GetString("key_useInfo"), "{\"bestScorce\":100}");
    EXPECT_EQ(after.GetString("key_sound"), "true");
    // The next save goes through and replaces the leftover temporary file.
    after.SetString("key_sound", "false");
    EXPECT_TRUE(after.Save());
    PreferenceStore again(file);
    again.Load();
    EXPECT_EQ(again.GetString("key_sound"), "false");
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST(Prefs, UnreadableFileIsKeptAsideAndStoreStartsEmpty) {
    TempDir dir;
    std::string file = (dir.path / "prefs.json").string();
    for (const char* bad : {"{\"key_a\": 1}", "not json at all", "[\"list\"]"}) {
        { std::ofstream(file, std::ios::trunc) << bad; }
        PreferenceStore s(file);
        EXPECT_FALSE(s.Load()) << bad;
        EXPECT_TRUE(s.entries().empty());
    }
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 3) << "each unreadable text is kept, none overwritten";
}

// One entry of another type (a number, a list, null, an object) is left out on its own; every
// text entry is kept, and the file as it was is kept aside so nothing is lost.
TEST(Prefs, AWrongTypedEntryIsLeftOutAloneAndTheFileIsKeptAside) {
    TempDir dir;
    std::string file = (dir.path / "prefs.json").string();
    const std::string text =
        R"({"key_useInfo":"{\"guideStep\":6}","key_useInfo_s":"abc","key_other":5,"key_sound":"false",)"
        R"("key_list":[1],"key_none":null,"key_obj":{"a":"b"},"key_refusenotification":"true"})";
    { std::ofstream(file, std::ios::trunc) << text; }
    Debug::Clear();
    PreferenceStore s(file);
    EXPECT_FALSE(s.Load()) << "the caller learns the file was not read whole";
    EXPECT_EQ(s.entries(), (std::map<std::string, std::string>{{"key_useInfo", "{\"guideStep\":6}"},
                                                                {"key_useInfo_s", "abc"},
                                                                {"key_sound", "false"},
                                                                {"key_refusenotification", "true"}}));
    for (const char* bad : {"key_other", "key_list", "key_none", "key_obj"}) {
        bool logged = false;
        for (const auto& line : Debug::Lines()) logged = logged || line.find(std::string("\"") + bad + "\"") != std::string::npos;
        EXPECT_TRUE(logged) << bad << " is named in the log";
    }
    std::ifstream aside(file + ".unreadable-1");
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), text);

    // The next save writes what was kept; the copy aside stays.
    s.SetString("key_sound", "true");
    ASSERT_TRUE(s.Save());
    PreferenceStore again(file);
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(again.entries().size(), 4u);
    EXPECT_EQ(again.GetString("key_sound"), "true");
    EXPECT_TRUE(fs::exists(file + ".unreadable-1"));
}

// A file that is there but cannot be read is not written over: what it holds is unknown. Here
// the preference file is a link to a file whose first byte cannot be read even by root.
TEST(Prefs, AFileThatCannotBeReadIsNeverReplaced) {
    TempDir dir;
    std::string file = (dir.path / "prefs.json").string();
    fs::create_symlink("/proc/self/mem", file);
    PreferenceStore s(file);
    EXPECT_FALSE(s.Load());
    s.SetString("key_sound", "true");
    EXPECT_FALSE(s.Save());
    EXPECT_NE(s.saveError().find(file), std::string::npos) << s.saveError();
    EXPECT_TRUE(fs::is_symlink(file)) << "the file was replaced";
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST(Prefs, SaveIntoMissingFolderFailsCleanly) {
    PreferenceStore s("/proc/qorb-no-such-place/prefs.json");
    s.SetString("a", "b");
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(s.dirty());
}

TEST(Json, ParseNeverThrowsAndTypedReads) {
    EXPECT_FALSE(json::Parse("{oops").has_value());
    EXPECT_FALSE(json::Parse("").has_value());
    auto j = json::Parse(R"({"i": 5, "big": 5000000000, "f": 1.5, "s": "x", "b": true})");
    ASSERT_TRUE(j);
    int i = 0;
    EXPECT_TRUE(json::Get(*j, "i", i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(json::Get(*j, "big", i)) << "out of int32 range";
    EXPECT_FALSE(json::Get(*j, "s", i));
    EXPECT_FALSE(json::Get(*j, "f", i));
    float f = 0;
    EXPECT_TRUE(json::Get(*j, "i", f));
    std::string s;
    EXPECT_TRUE(json::Get(*j, "s", s));
    EXPECT_EQ(json::Quote("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
}

TEST(Random, SeedOverrideMakesRunsReproducible) {
    Rng::SetSeedOverride(42);
    Rng a;
    int a1 = a.Next(100), g1 = Random::Range(0, 1000);
    Rng::SetSeedOverride(42);
    Rng b;
    EXPECT_EQ(b.Next(100), a1);
    EXPECT_EQ(Random::Range(0, 1000), g1);
    Rng::SetSeedOverride(std::nullopt);
    for (int k = 0; k < 1000; ++k) {
        int v = b.Next(1, 3);
        ASSERT_TRUE(v == 1 || v == 2);
    }
    EXPECT_EQ(b.Next(5, 5), 5);
}

// Rng makes a fresh generator's state only as far as its first numbers need; the numbers must
// be the standard mt19937's all the same: before, across and after the point where the whole
// state is made, in generators copied at any point, and through each kind of draw. Its mark
// tells apart what it drew.
TEST(Random, GeneratorGivesTheStandardNumbersAndMarksItsDraws) {
    for (std::uint32_t seed : {0u, 1u, 5489u, 42u, 0x9e3779b9u, 0xffffffffu}) {
        Rng r(seed);
        std::mt19937 ref(seed);
        struct Copy {
            int at;
            Rng rng;
            std::mt19937 ref;
        };
        std::vector<Copy> copies;
        for (int i = 0; i < 1500; ++i) {
            if (i == 0 || i == 1 || i == 113 || i == 226 || i == 227 || i == 228 || i == 700) copies.push_back({i, r, ref});
            switch (i % 3) {
                case 0:
                    ASSERT_EQ(r.Next(), std::uniform_int_distribution<int>(0, 0x7ffffffe)(ref)) << "seed " << seed << ", draw " << i;
                    break;
                case 1:
                    ASSERT_EQ(r.Next(-7, 1000), std::uniform_int_distribution<int>(-7, 999)(ref)) << "seed " << seed << ", draw " << i;
                    break;
                default:
                    ASSERT_EQ(r.NextDouble(), std::uniform_real_distribution<double>(0.0, 1.0)(ref)) << "seed " << seed << ", draw " << i;
            }
        }
        for (auto& c : copies)
            for (int i = 0; i < 700; ++i)
                ASSERT_EQ(c.rng.Next(), std::uniform_int_distribution<int>(0, 0x7ffffffe)(c.ref))
                    << "seed " << seed << ", a copy made after " << c.at << " draws, its draw " << i;
    }
    Rng a(7), b(7);
    EXPECT_NE(a.mark(), b.mark()) << "two generators made apart";
    Rng c = a;
    EXPECT_EQ(c.mark(), a.mark());
    c.Next();
    EXPECT_NE(c.mark(), a.mark());
    a.Next();
    EXPECT_EQ(c.mark(), a.mark()) << "as many draws from the same start";
}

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
