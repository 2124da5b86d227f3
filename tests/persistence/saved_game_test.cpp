// The saved game across launches: whatever the application is told before the board has come
// back from the record (sent to the background and back, quit, started again), the next launch
// finds the board and the score the last run left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "engine/Engine.h"
#include "host/DesktopHost.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "support/Boards.h"
#include "support/TempDir.h"

namespace {

// A record of a game in progress, past the tutorial: two blocks on the bottom row.
scene::GameAppOptions TwoBlockGame() {
    scene::GameAppOptions o;
    o.seed = 4242;
    o.storedUser = [](GameUser& u) {
        u.guideStep = 6;
        u.MyScorce = 40;
        u.bestRecord = 500;
        u.curMaxNum = 16;
        u.LocalAllGOInfo = {support::Cell(7, 0, "8"), support::Cell(7, 1, "16")};
    };
    return o;
}

// The labels on the board, row by row.
std::vector<std::string> BoardLabels() {
    std::vector<std::string> out;
    for (auto& row : GetPosition::AllGO)
        for (auto& cell : row)
            if (cell) out.push_back(Block::LabelOf(cell.Get()));
    return out;
}

std::vector<std::string> StoredLabels() {
    std::vector<std::string> out;
    for (const BlockInfo& b : GameUser::Instance()->LocalAllGOInfo) out.push_back(b.num);
    return out;
}

const std::vector<std::string> kSaved{"8", "16"};

struct EarlyEvent {
    const char* name;
    std::function<void(scene::GameApp&)> before;  // what happens before the first frame
};

TEST(SavedGame, SurvivesWhatTheApplicationIsToldBeforeTheBoardIsBack) {
    const EarlyEvent cases[] = {
        // SDL reports a new window hidden and shown while it is being created.
        {"background then foreground", [](scene::GameApp& a) { a.GoBackground(); a.GoForeground(); }},
        {"background, then quit while hidden", [](scene::GameApp& a) { a.GoBackground(); a.Quit(); }},
        {"quit before the first frame", [](scene::GameApp& a) { a.Quit(); }},
        {"started again before the first frame", [](scene::GameApp& a) { a.Relaunch(); }},
        {"foreground, background, foreground", [](scene::GameApp& a) {
             a.GoForeground();
             a.GoBackground();
             a.GoForeground();
         }},
    };
    for (const EarlyEvent& c : cases) {
        SCOPED_TRACE(c.name);
        scene::GameApp app(TwoBlockGame());
        c.before(app);
        app.Step();
        EXPECT_EQ(BoardLabels(), kSaved) << "the board of this launch";
        app.RunFor(0.5);

        // The player closes the game on the menu and opens it again.
        app.Relaunch();
        app.Step();
        EXPECT_EQ(StoredLabels(), kSaved) << "the record the next launch read";
        EXPECT_EQ(BoardLabels(), kSaved) << "the board of the next launch";
        EXPECT_EQ(GameUser::Instance()->MyScorce, 40);
        ASSERT_NE(GameMain::main, nullptr);
        EXPECT_EQ(GameMain::main->MyScorceText->text, "40");
    }
}

// Once the board is back, going to the background stores it again as it stands: the guard
// holds only until then.
TEST(SavedGame, TheRestoredBoardIsStoredWhenTheApplicationLeaves) {
    scene::GameApp app(TwoBlockGame());
    app.Step();
    ASSERT_TRUE(GameMain::main && GameMain::main->boardRestored());
    // A block of the board taken away, as the hammer would: the next store has one block.
    engine::Object* first = GetPosition::AllGO[7][0].Get();
    ASSERT_NE(first, nullptr);
    GetPosition::AllGO[7][0].Reset();
    app.world().Destroy(first);
    app.Step();
    app.GoBackground();
    EXPECT_EQ(StoredLabels(), (std::vector<std::string>{"16"}));
    app.Relaunch();
    app.Step();
    EXPECT_EQ(BoardLabels(), (std::vector<std::string>{"16"}));
}

// ---------------------------------------------------------------- saves that fail

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Notices(host::DesktopHost& h) {
    std::vector<std::string> out;
    for (std::string n; h.TakeNotice(n);) out.push_back(n);
    return out;
}

host::DesktopHost::Config QuietHost(const std::string& dataDir) {
    host::DesktopHost::Config c;
    c.dataDir = dataDir;
    c.print = false;
    return c;
}

// Something the game keeps changes (a star earned), and the application goes to the background:
// the game is stored and the preference store written.
void ChangeAndLeave(scene::GameApp& app) {
    GameUser::Instance()->keepStars += 1;
    app.GoBackground();
    app.GoForeground();
    app.Step();
}

// A data folder that cannot be written to (here: its path runs through a regular file, which
// holds for root too): the player is told once, with the path and the reason.
TEST(FailedSave, AFolderThatCannotBeWrittenIsToldOnceWithThePathAndTheReason) {
    support::TempDir folder("nosave");
    const std::string base = folder.path();
    { std::ofstream(base + "/not-a-folder") << "x"; }
    const std::string data = base + "/not-a-folder/data";

    host::DesktopHost desktop(QuietHost(data));
    scene::GameAppOptions o;
    o.seed = 5;
    o.dataDir = data;
    o.host = &desktop;
    {
        scene::GameApp app(o);
        app.Step();
        Notices(desktop);
        ChangeAndLeave(app);
        std::vector<std::string> told = Notices(desktop);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind("Progress can't be saved: ", 0), 0u) << told[0];
        EXPECT_NE(told[0].find(data + "/prefs.json"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("Not a directory"), std::string::npos) << told[0];
        bool logged = false;
        for (const auto& line : engine::Debug::Lines())
            logged = logged || (line.find("preferences: ") == 0 && line.find("Not a directory") != std::string::npos);
        EXPECT_TRUE(logged);

        // Every later save tries again, and says nothing more while it fails.
        ChangeAndLeave(app);
        app.Quit();
        EXPECT_TRUE(Notices(desktop).empty());
    }
}

// A full disk, as a file-size limit in a process of its own: the save fails, the last good file
// stays as it was, the next saves try again, and the player is told when saving works again.
TEST(FailedSave, AFullDiskKeepsTheLastGoodFileAndSaysWhenSavingWorksAgain) {
    support::TempDir folder("fulldisk");
    const std::string data = folder.path();
    const std::string prefs = data + "/prefs.json";
    scene::GameAppOptions o = TwoBlockGame();
    o.storedUser = nullptr;
    o.dataDir = data;
    {
        scene::GameAppOptions store = TwoBlockGame();
        store.dataDir = data;
        scene::GameApp write(store);
    }
    const std::string good = ReadAll(prefs);
    ASSERT_NE(good.find("key_useInfo"), std::string::npos);

    // The child reports what it saw, one line each, through a pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        auto say = [&](const std::string& key, const std::string& value) { report += key + "=" + value + "\n"; };
        {
            host::DesktopHost desktop(QuietHost(data));
            o.host = &desktop;
            scene::GameApp app(o);
            app.Step();
            // What the start stored has reached the disk: that is the last good file.
            engine::PlayerPrefs::WaitForWrites();
            const std::string lastGood = ReadAll(prefs);
            Notices(desktop);
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            rlimit lim{};
            ::getrlimit(RLIMIT_FSIZE, &lim);
            rlimit full = lim;
            full.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &full);
            ChangeAndLeave(app);
            for (auto& n : Notices(desktop)) say("full", n);
            say("kept", ReadAll(prefs) == lastGood ? "yes" : "no");
            bool left = false;
            for (auto& e : std::filesystem::directory_iterator(data))
                left = left || e.path().filename().string().rfind("prefs.json.tmp", 0) == 0;
            say("tmp", left ? "left" : "gone");
            ChangeAndLeave(app);
            for (auto& n : Notices(desktop)) say("again", n);
            ::setrlimit(RLIMIT_FSIZE, &lim);
            ChangeAndLeave(app);
            for (auto& n : Notices(desktop)) say("freed", n);
            say("stars", std::to_string(GameUser::Instance()->keepStars));
        }
        (void)!::write(fds[1], report.data(), report.size());
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;

    std::vector<std::string> full, again, freed;
    std::string kept, tmp, stars;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        auto eq = line.find('=');
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "full") full.push_back(value);
        if (key == "again") again.push_back(value);
        if (key == "freed") freed.push_back(value);
        if (key == "kept") kept = value;
        if (key == "tmp") tmp = value;
        if (key == "stars") stars = value;
    }
    ASSERT_EQ(full.size(), 1u) << report;
    EXPECT_EQ(full[0].rfind("Progress can't be saved: ", 0), 0u) << full[0];
    EXPECT_NE(full[0].find(prefs), std::string::npos) << full[0];
    EXPECT_NE(full[0].find("File too large"), std::string::npos) << full[0];
    EXPECT_EQ(kept, "yes") << "the last good file was changed";
    EXPECT_EQ(tmp, "gone");
    EXPECT_TRUE(again.empty()) << report;
    ASSERT_EQ(freed.size(), 1u) << report;
    EXPECT_NE(freed[0].find("saved again"), std::string::npos) << freed[0];

    // What the failed saves held is in the file now.
    scene::GameAppOptions next;
    next.dataDir = data;
    scene::GameApp app(next);
    app.Step();
    EXPECT_EQ(std::to_string(GameUser::Instance()->keepStars), stars);
    EXPECT_EQ(BoardLabels(), kSaved);
}

}  // namespace
