// The preference store on disk: a crash in the middle of a save, files that cannot be read or
// hold entries of the wrong type (kept aside, never replaced), a save that cannot be written, and
// the corners of the file: what is not a regular file, links, duplicated keys, huge numbers, a
// second copy of the game on the same folder, the temporary file's name.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "support/Flushes.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
std::vector<fs::path> Named(const std::string& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}
std::vector<fs::path> Asides(const std::string& dir) { return Named(dir, "prefs.json.unreadable-"); }
std::vector<fs::path> Temporaries(const std::string& dir) { return Named(dir, "prefs.json.tmp"); }
}  // namespace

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
    EXPECT_TRUE(Temporaries(dir.path()).empty());
}

TEST(Prefs, UnreadableFileIsKeptAsideOncePerContentAndStoreStartsEmpty) {
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
    const char* bad[] = {"{\"key_a\": 1}", "not json at all", "[\"list\"]", "not json at all", "not json at all"};
    for (const char* text : bad) {
        { std::ofstream(file, std::ios::trunc) << text; }
        PreferenceStore s(file);
        EXPECT_FALSE(s.Load()) << text;
        EXPECT_TRUE(s.entries().empty());
    }
    // Each distinct unreadable text is kept once, however often a start finds it again.
    std::set<std::string> kept;
    for (const fs::path& p : Asides(dir.path())) kept.insert(ReadAll(p));
    EXPECT_EQ(Asides(dir.path()).size(), 3u);
    EXPECT_EQ(kept, (std::set<std::string>{"{\"key_a\": 1}", "not json at all", "[\"list\"]"}));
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
    support::FlushLog flushes;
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
    std::vector<fs::path> asides = Asides(dir.path());
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(ReadAll(asides[0]), text);
    EXPECT_TRUE(flushes.Flushed(asides[0])) << "the copy aside is not on the disk; " << flushes.Said();

    // The next save writes what was kept; the copy aside stays.
    s.SetString("key_sound", "true");
    ASSERT_TRUE(s.Save());
    PreferenceStore again(file);
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(again.entries().size(), 4u);
    EXPECT_EQ(again.GetString("key_sound"), "true");
    EXPECT_TRUE(fs::exists(asides[0]));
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
    EXPECT_TRUE(Temporaries(dir.path()).empty());
}

TEST(Prefs, SaveIntoMissingFolderFailsCleanly) {
    PreferenceStore s("/proc/qorb-no-such-place/prefs.json");
    s.SetString("a", "b");
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(s.dirty());
}

// A number too large for a double in one entry costs that entry, not the file.
TEST(Prefs, AHugeNumberIsABadEntryNotABadFile) {
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
    { std::ofstream(file) << R"({"key_sound":"false","key_other":1e400,"key_useInfo":"{\"guideStep\":6}","key_x":-9e999})"; }
    PreferenceStore s(file);
    EXPECT_FALSE(s.Load());
    EXPECT_EQ(s.entries(), (std::map<std::string, std::string>{{"key_sound", "false"}, {"key_useInfo", "{\"guideStep\":6}"}}));
    EXPECT_EQ(Asides(dir.path()).size(), 1u);
}

// Whatever the file is, the start neither waits nor falls over, and what is there stays as it
// was: a pipe (opening it would wait for a writer for good), a link to an endless device, a
// folder, a file past the size limit. Each runs in a process of its own with an alarm.
TEST(Prefs, WhatIsNotARegularFileWithinTheLimitIsNotReadNorReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }},
        {"a folder", [](const std::string& f) { fs::create_directory(f); }},
        {"a file past the limit", [](const std::string& f) {
             std::ofstream out(f);
             out << "{\"key_a\":\"" << std::string(json::kMaxBytes, 'x') << "\"}";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dir("prefs");
        std::string file = dir / "prefs.json";
        c.make(file);
        struct stat before;
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(10);
            PreferenceStore s(file);
            bool loaded = s.Load();
            s.SetString("key_sound", "true");
            bool saved = s.Save();
            ::_exit(!loaded && !saved && !s.refusal().empty() && s.entries().size() == 1 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "it was read or replaced");
        struct stat after;
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "it was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_TRUE(Temporaries(dir.path()).empty());
    }
}

// A store whose file is a link writes through it: the link stays, its target holds the save.
TEST(Prefs, ALinkedFileIsWrittenThroughToItsTarget) {
    support::TempDir dir("prefs"), elsewhere("prefs-target");
    std::string file = dir / "prefs.json", target = elsewhere / "real.json";
    { std::ofstream(target) << R"({"key_sound":"false"})"; }
    fs::create_symlink(target, file);
    PreferenceStore s(file);
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetString("key_sound"), "false");
    s.SetString("key_sound", "true");
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(fs::is_symlink(file)) << "the link was replaced by a file";
    EXPECT_NE(ReadAll(target).find(R"("key_sound":"true")"), std::string::npos) << ReadAll(target);
    EXPECT_TRUE(Named(elsewhere.path(), "real.json.tmp").empty());
}

// A file that cannot be read whole is never replaced when it could not be kept aside (here the
// disk takes no file as large as it, in a process of its own).
TEST(Prefs, AFileThatCouldNotBeKeptAsideIsNotReplaced) {
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
    const std::string bad = "not json " + std::string(4000, '#');
    { std::ofstream(file) << bad; }
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{1024, 1024};  // a new save fits, a copy of the bad file does not
        ::setrlimit(RLIMIT_FSIZE, &lim);
        PreferenceStore s(file);
        s.Load();
        s.SetString("key_sound", "true");
        ::_exit(s.Save() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save went through";
    EXPECT_EQ(ReadAll(file), bad);
}

// A second store on the same file, as a second copy of the game on the same data folder, reads
// it but never writes it, and says so once; when the first has gone, the next one writes.
TEST(Prefs, ASecondCopyOnTheSameFolderReadsButDoesNotWrite) {
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
    std::vector<std::string> told;
    Application::tellPlayer = [&](const std::string& t) { told.push_back(t); };
    {
        PreferenceStore first(file);
        first.Load();
        first.SetString("key_sound", "false");
        ASSERT_TRUE(first.Save());

        PreferenceStore second(file);
        second.Load();
        EXPECT_EQ(second.GetString("key_sound"), "false");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("Another copy of the game"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(dir.path()), std::string::npos) << told[0];
        second.SetString("key_sound", "true");
        EXPECT_FALSE(second.Save());
        second.Commit();
        second.Flush();
        EXPECT_EQ(told.size(), 1u) << "said once";
        EXPECT_NE(ReadAll(file).find(R"("key_sound":"false")"), std::string::npos);

        first.SetString("key_refusenotification", "true");
        EXPECT_TRUE(first.Save()) << "the first copy keeps saving";
    }
    PreferenceStore next(file);
    next.Load();
    next.SetString("key_sound", "true");
    EXPECT_TRUE(next.Save());
    EXPECT_EQ(told.size(), 1u);
    Application::tellPlayer = nullptr;
}

// The temporary file is this process's own and new: a link planted under the temporary's name
// (the name of old, or this process's) is not followed, and nothing outside the folder changes.
TEST(Prefs, ALinkPlantedAsTheTemporaryIsNotFollowed) {
    support::TempDir dir("prefs"), outside("prefs-outside");
    std::string file = dir / "prefs.json", victim = outside / "victim.txt";
    { std::ofstream(victim) << "keep me"; }
    fs::create_symlink(victim, file + ".tmp");
    PreferenceStore s(file);
    s.Load();
    EXPECT_EQ(files::TemporaryFor(file).rfind(file + ".tmp-", 0), 0u);
    EXPECT_NE(files::TemporaryFor(file), file + ".tmp");
    fs::create_symlink(victim, files::TemporaryFor(file));
    s.SetString("key_sound", "true");
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(ReadAll(victim), "keep me");
    EXPECT_NE(ReadAll(file).find("key_sound"), std::string::npos);
}

// What the game stores reaches the disk at the end of the frame, written off the frame; a
// failure is told once, as a save's is.
TEST(Prefs, ChangesReachTheDiskAtTheEndOfTheFrame) {
    support::TempDir dir("prefs");
    std::string file = dir / "prefs.json";
    PlayerPrefs::Open(file);
    World world;
    world.StepFixed();
    PlayerPrefs::SetString("key_sound", "false");
    world.StepFixed();
    PlayerPrefs::WaitForWrites();
    EXPECT_NE(ReadAll(file).find(R"("key_sound":"false")"), std::string::npos);
    EXPECT_FALSE(PlayerPrefs::Store().dirty());
    PlayerPrefs::Close();
}
