// The browser build's host answers as the desktop host does, except where a page cannot: share
// goes to the page, a reminder is told to the player instead, and leaving the game saves it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bridge/TavrelAds.h"
#include "bridge/TavrelNative.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "host/BrowserHost.h"

namespace {

using com::tavrel::TavrelAds;
using com::tavrel::TavrelNative;
using host::Bridge;

struct Page {
    std::vector<std::string> told;
    std::vector<std::pair<std::string, std::string>> shared;  // picture, text
};

host::BrowserHost::Config ConfigFor(const std::string& dir, Page& page) {
    host::BrowserHost::Config c;
    c.dataDir = dir;
    c.language = "pt-BR";
    c.notify = [&page](const std::string& t) { page.told.push_back(t); };
    c.share = [&page](const std::string& p, const std::string& t) { page.shared.emplace_back(p, t); };
    return c;
}

}  // namespace

TEST(BrowserHost, SharesThroughThePageAndTellsWhatAPageCannotDo) {
    std::string dir = engine::files::MakeTempDirectory("qorb-browser-host");
    ASSERT_FALSE(dir.empty());
    Page page;
    host::BrowserHost h(ConfigFor(dir, page));
    engine::Application::platform = engine::RuntimePlatform::Desktop;
    engine::Application::SetPersistentDataPath(dir);
    engine::PlayerPrefs::Close();

    // The browser's language in the desktop host's form for the platform.
    EXPECT_EQ(h.Invoke(Bridge::Native, TavrelNative::TN_GETLANGUAGE, ""), "pt_BR");

    std::string shot = dir + "/share.png";
    std::ofstream(shot) << "png";
    h.Invoke(Bridge::Native, TavrelNative::TN_SHOWSHARE, "{    \"text\": \"I scored \"1024\"!\",    \"imgPath\": \"" + shot + "\"}");
    ASSERT_EQ(page.shared.size(), 1u);  // the text's unescaped quotes are read all the same
    EXPECT_EQ(page.shared[0].first, shot);
    EXPECT_EQ(page.shared[0].second, "I scored \"1024\"!");
    h.Invoke(Bridge::Native, TavrelNative::TN_SHOWSHARE, "{\"text\": \"x\", \"imgPath\": \"" + dir + "/none.png\"}");
    EXPECT_EQ(page.shared.size(), 1u);
    ASSERT_EQ(page.told.size(), 1u);
    EXPECT_NE(page.told.back().find("Nothing to share"), std::string::npos);

    // A reminder the game schedules on its own (no press in this frame) is let go silently,
    // and nothing is written. (One the player asks for is told: the page's tests press it.)
    h.Invoke(Bridge::Native, TavrelNative::TN_ADD_LOCALNOTICE, "{\"text\":\"Come back\",\"delayTim\":60}");
    EXPECT_EQ(page.told.size(), 1u);
    EXPECT_FALSE(engine::files::Exists(dir + "/notifications.log"));

    // Leaving from the menu saves what changed; the page leaves on the browser's back itself.
    engine::Application::quitRequested = false;
    engine::PlayerPrefs::SetString("key_sound", "false");
    h.Invoke(Bridge::Ads, TavrelAds::TA_LEAVE_GAME, "");
    EXPECT_FALSE(engine::Application::quitRequested);
    EXPECT_FALSE(engine::PlayerPrefs::Store().dirty());
    EXPECT_EQ(page.told.size(), 1u);

    // What the desktop host has to say (the leaderboard) reaches the page too.
    h.Invoke(Bridge::Native, TavrelNative::TN_UPLOADSCORE, "{\"category\":\"best\",\"score\":640}");
    h.Invoke(Bridge::Native, TavrelNative::TN_SHOWRANK, "");
    ASSERT_EQ(page.told.size(), 2u);
    EXPECT_NE(page.told.back().find("640"), std::string::npos);
    engine::PlayerPrefs::Close();
    engine::files::RemoveAll(dir);
}
