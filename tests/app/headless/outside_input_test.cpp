// Every reader of what comes from outside the game's own code, fed a value nested a million
// levels deep: each refuses it with a line and goes on; none follows it down (a copy, a
// comparison or a dump of such a value runs off the end of the stack).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/headless/Scenario.h"
#include "bridge/TavrelAdsInstance.h"
#include "engine/ClassWide.h"
#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "host/OnlineParams.h"
#include "persistence/CSVReader.h"
#include "persistence/GameUser.h"
#include "persistence/Localization.h"
#include "support/TempDir.h"

namespace {

const std::string kOpen(1000000, '['), kClose(1000000, ']');
const std::string kDeep = kOpen + kClose;  // 2 000 000 bytes: under the size limit, past the depth

struct Reader {
    const char* name;
    // Reads `deep` the way the reader does; returns the line it gave, or "" when it took it.
    std::function<std::string()> read;
};

bool Mentions(const std::string& line, const std::string& words) { return line.find(words) != std::string::npos; }

TEST(OutsideInput, EveryReaderRefusesAMillionLevelsWithALine) {
    const Reader readers[] = {
        {"the online parameters' record",
         [] {
             std::vector<std::string> problems;
             std::string reply = host::OnlineParameterFromText("{\"vuzudo_data\":{\"ngsTim\":" + kDeep + "}}", "vuzudo_data",
                                                               AdData{}, "online_params.json", problems);
             EXPECT_EQ(reply, host::OnlineParametersReply(AdData{})) << "the defaults answer";
             return problems.empty() ? std::string() : problems[0];
         }},
        {"the online parameters' share link",
         [] {
             std::vector<std::string> problems;
             std::string reply = host::OnlineParameterFromText("{\"TN_ShareLink\":" + kDeep + "}", "TN_ShareLink", AdData{},
                                                               "online_params.json", problems);
             EXPECT_EQ(reply, "");
             return problems.empty() ? std::string() : problems[0];
         }},
        {"the host's reply with the online parameters",
         [] {
             engine::Debug::Clear();
             EXPECT_FALSE(com::tavrel::TavrelAdsInstance::ParseAdData("{\"ngsTim\":" + kDeep + "}", AdData{}));
             return engine::Debug::Lines().empty() ? std::string() : engine::Debug::Lines().back();
         }},
        {"the stored user record",
         [] {
             std::string error;
             EXPECT_FALSE(GameUser::FromJsonText("{\"LocalAllGOInfo\":" + kDeep + "}", &error));
             return error;
         }},
        {"the save's file",
         [] {
             support::TempDir dir("deep");
             std::string file = dir / "prefs.json";
             { std::ofstream(file) << "{\"key_sound\":\"false\",\"key_x\":" << kDeep << "}"; }
             engine::Debug::Clear();
             engine::PreferenceStore s(file);
             EXPECT_FALSE(s.Load());
             EXPECT_TRUE(s.entries().empty());
             for (const std::string& line : engine::Debug::Lines())
                 if (Mentions(line, "could not be read")) return line;
             return std::string();
         }},
        {"a scenario",
         [] {
             std::string error;
             EXPECT_FALSE(headless::ParseScenario("{\"steps\":" + kDeep + "}", error));
             return error;
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        std::string line = r.read();
        EXPECT_TRUE(Mentions(line, "nested deeper than 64 levels")) << "the line: " << line;
    }
}

// The language table is no JSON: a cell of a million brackets is text like any other, the
// table around it is read.
TEST(OutsideInput, TheLanguageTableTakesAMillionBracketsAsText) {
    auto rows = CSVReader::ParseText("key|en\nlabA|" + kOpen + "\nlabB|B\n", 0);
    ASSERT_EQ(rows.size(), 3u);
    engine::classwide::ResetAll();
    Localization* loc = Localization::getInstance();
    loc->LoadRows(rows);
    loc->curIndex = 0;
    EXPECT_EQ(Localization::getLocalString("labB", "?"), "B");
    EXPECT_EQ(Localization::getLocalString("labA", "?").size(), kOpen.size());
    engine::classwide::ResetAll();
}

}  // namespace
