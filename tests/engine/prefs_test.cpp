// The preference store on disk: a crash in the middle of a save, files that cannot be read or
// hold entries of the wrong type (kept aside, never replaced), and a save that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Engine.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(Prefs, CrashBetweenTempWriteAndRenameKeepsOldValues) {
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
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
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
    for (const char* bad : {"{\"key_a\": 1}", "not json at all", "[\"list\"]"}) {
        { std::ofstream(file, std::ios::trunc) << bad; }
        PreferenceStore s(file);
        EXPECT_FALSE(s.Load()) << bad;
        EXPECT_TRUE(s.entries().empty());
    }
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 3) << "each unreadable text is kept, none overwritten";
}

// One entry of another type (a number, a list, null, an object) is left out on its own; every
// text entry is kept, and the file as it was is kept aside so nothing is lost.
TEST(Prefs, AWrongTypedEntryIsLeftOutAloneAndTheFileIsKeptAside) {
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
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
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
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
