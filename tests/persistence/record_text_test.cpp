// The stored text of the user record, byte for byte. The files in records/ are texts the game
// wrote; a record that writes differently, or a reader that takes them differently, changes
// what players have saved, so a difference here is a change of the save format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "support/FreshProcess.h"
#include "engine/Json.h"
#include "engine/Prefs.h"
#include "persistence/GameUser.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"

namespace {

const std::filesystem::path kRecords = std::filesystem::path(__FILE__).parent_path() / "records";

std::string ReadRecordFile(const std::string& name) {
    std::ifstream in(kRecords / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

engine::Sprite Named(const std::string& name) {
    auto s = std::make_shared<engine::SpriteData>();
    s->name = name;
    return s;
}

BlockInfo Cell(float x, float y, std::string num, std::int32_t row, std::int32_t lane, engine::Sprite sprite = {}) {
    BlockInfo b;
    b.localPosition = {x, y};
    b.num = std::move(num);
    b.sprite = std::move(sprite);
    b.x = row;
    b.y = lane;
    return b;
}

// Every field away from its default, two level records, a cell with a named picture.
GameUser Full() {
    GameUser u;
    u.guideStep = 6;
    u.alreadyRate = true;
    u.IsGameEnd = true;
    u.IsGamePause = true;
    u.curLevel = 3;
    u.levelRecordsList = {{4, -1, "lvl \"4\""}, {0, 2, ""}};
    u.LocalAllGOInfo = {Cell(-3.25f, -4.55f, "2", 7, 0), Cell(-1.95f, -4.55f, "1024", 7, 1, Named("block_1024")),
                        Cell(0.65f, 4.55f, "1048576", 0, 3)};
    u.dateStr = "2024-05-01";
    u.keepPlayTims = 2;
    u.keepStars = 135;
    u.bestRecord = 5000000000LL;
    u.MyScorce = 2147483648LL;
    u.VideoReviveCount = 1;
    u.RateCount = 9;
    u.version = 2;
    u.curMaxNum = 1024;
    u.DropSpeedRate = 1.35f;
    u.isGuideInsert = true;
    return u;
}

// Texts that need escapes (quotes, backslashes, control characters, DEL, UTF-8, bytes that are
// not UTF-8), the ends of every integer field and floats of every size.
GameUser Awkward() {
    GameUser u;
    u.guideStep = std::numeric_limits<std::int32_t>::min();
    u.curLevel = std::numeric_limits<std::int32_t>::max();
    u.levelRecordsList = {{-7, 3, "\t\r\n\b\f\x1f/"}};
    u.dateStr = "q\"uote \\ back\nline \x01 \x7f caf\xC3\xA9 \xE5\x9B\x9E \xF0\x9F\x8E\xB2 bad\xC3 \xFF end";
    u.keepPlayTims = -1;
    u.keepStars = 0;
    u.bestRecord = std::numeric_limits<std::int64_t>::max();
    u.MyScorce = std::numeric_limits<std::int64_t>::min();
    u.VideoReviveCount = -2;
    u.RateCount = std::numeric_limits<std::int32_t>::max();
    u.version = 0;
    u.curMaxNum = -1;
    u.DropSpeedRate = 1.1f;
    const float values[] = {0.0f, -0.0f, 1.0f, 1e-6f, 1e20f, 3.4e38f, 1.35f, 4.55f, -0.65f, 1e-40f, 123456.7f, 0.1f,
                            4.5499997f, -3.2500002f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
    int i = 0;
    for (float v : values) {
        u.LocalAllGOInfo.push_back(Cell(v, -v, i % 2 ? "16" : "\xE2\x80\x8F" "8", i % 8, i % 6, Named(i % 3 ? "" : "p\"ic")));
        ++i;
    }
    return u;
}

// Values JSON cannot hold are written as null.
GameUser NotANumber() {
    GameUser u = Full();
    u.DropSpeedRate = std::numeric_limits<float>::quiet_NaN();
    u.LocalAllGOInfo = {Cell(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), "4", 7, 5)};
    return u;
}

struct Fixture {
    const char* file;
    GameUser (*make)();
};
const Fixture kFixtures[] = {
    {"fresh.json", [] { return GameUser(); }},
    {"full.json", Full},
    {"awkward.json", Awkward},
    {"not_a_number.json", NotANumber},
};

class RecordText : public FreshProcess {};

TEST_F(RecordText, BothWritersGiveTheStoredTextsByteForByte) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        const std::string stored = ReadRecordFile(f.file);
        ASSERT_FALSE(stored.empty());
        const GameUser u = f.make();
        EXPECT_EQ(u.ToJsonText(), stored);
        EXPECT_EQ(engine::json::Dump(u.ToOrderedJson()), stored);
    }
}

// A text the game wrote reads back as the record that writes it again, except for what the
// reader leaves out on purpose: the picture's name (re-derived from the number) and the values
// written as null (they keep their defaults).
TEST_F(RecordText, StoredTextsReadBackToTheSameRecord) {
    for (const char* file : {"fresh.json", "full.json", "awkward.json", "not_a_number.json", "played.json"}) {
        SCOPED_TRACE(file);
        const std::string stored = ReadRecordFile(file);
        std::string error;
        auto back = GameUser::FromJsonText(stored, &error);
        ASSERT_TRUE(back) << error;
        std::string expected = std::regex_replace(stored, std::regex(R"re("sprite":"([^"\\]|\\.)*")re"), R"("sprite":"")");
        expected = std::regex_replace(expected, std::regex(R"re("(x|y)":null)re"), R"("$1":0.0)");
        expected = std::regex_replace(expected, std::regex(R"re("DropSpeedRate":null)re"), R"("DropSpeedRate":1.0)");
        EXPECT_EQ(back->ToJsonText(), expected);
    }
    // The game's own save of a played board (a loss, a revive, play on).
    auto played = GameUser::FromJsonText(ReadRecordFile("played.json"));
    ASSERT_TRUE(played);
    EXPECT_EQ(played->LocalAllGOInfo.size(), 8u);
    EXPECT_EQ(played->curMaxNum, 64);
}

// The entry the save leaves in the preference store, digest included, for a fixed salt.
TEST_F(RecordText, SavedEntryAndItsDigestAreAsStored) {
    ::setenv("QORB_STORAGE_SALT", "fixture-salt-0017", 1);
    GameSettings::Reload();
    Storage::Init("fixture-salt-0017");
    ::unsetenv("QORB_STORAGE_SALT");
    std::istringstream digests(ReadRecordFile("digests.txt"));
    std::string file, digest;
    int seen = 0;
    while (digests >> file >> digest) {
        SCOPED_TRACE(file);
        auto back = GameUser::FromJsonText(ReadRecordFile(file));
        ASSERT_TRUE(back);
        GameUser::SetInstance(*back);
        GameUser::Save();
        EXPECT_EQ(engine::PlayerPrefs::GetString("key_useInfo"), ReadRecordFile(file));
        EXPECT_EQ(engine::PlayerPrefs::GetString("key_useInfo_s"), digest);
        ++seen;
    }
    EXPECT_EQ(seen, 2);
}

// The reader names the first field it cannot take, with its place in the record.
TEST_F(RecordText, ReaderNamesTheFirstFieldItCannotTake) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"guideStep":"six","MyScorce":"x"})", "guideStep has the wrong type"},
        {R"({"guideStep":1.5})", "guideStep has the wrong type"},
        {R"({"alreadyRate":1})", "alreadyRate has the wrong type"},
        {R"({"keepStars":2147483648})", "keepStars has the wrong type"},
        {R"({"bestRecord":9223372036854775808})", "bestRecord has the wrong type"},
        {R"({"DropSpeedRate":"1"})", "DropSpeedRate has the wrong type"},
        {R"({"DropSpeedRate":1e39})", "DropSpeedRate has the wrong type"},
        {R"({"DropSpeedRate":-3.4028236e38})", "DropSpeedRate has the wrong type"},
        {R"({"dateStr":7})", "dateStr has the wrong type"},
        {R"({"levelRecordsList":{}})", "levelRecordsList has the wrong type"},
        {R"({"levelRecordsList":[{},3]})", "levelRecordsList[1] is not an object"},
        {R"({"levelRecordsList":[{"levelRank":"a"}]})", "levelRecordsList[0].levelRank has the wrong type"},
        {R"({"LocalAllGOInfo":7})", "LocalAllGOInfo has the wrong type"},
        {R"({"LocalAllGOInfo":[null]})", "LocalAllGOInfo[0] is not an object"},
        {R"({"LocalAllGOInfo":[{},{"localPosition":[1,2]}]})", "LocalAllGOInfo[1].localPosition is not an object"},
        {R"({"LocalAllGOInfo":[{"localPosition":{"x":"1"}}]})", "LocalAllGOInfo[0].localPosition.x has the wrong type"},
        {R"({"LocalAllGOInfo":[{"num":4}]})", "LocalAllGOInfo[0].num has the wrong type"},
        {R"({"LocalAllGOInfo":[{"y":-2147483649}]})", "LocalAllGOInfo[0].y has the wrong type"},
        {R"({"isGuideInsert":null})", "isGuideInsert has the wrong type"},
        {R"({"curLevel":"a","levelRecordsList":5})", "curLevel has the wrong type"},
        {R"({"levelRecordsList":5,"curLevel":"a"})", "curLevel has the wrong type"},
        {R"({"LocalAllGOInfo":5,"levelRecordsList":[1]})", "levelRecordsList[0] is not an object"},
        {"[1]", "the text is not a JSON object"},
        {"{", "the text is not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(GameUser::FromJsonText(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
    // What the reader takes and what it passes over.
    auto u = GameUser::FromJsonText(R"({"keepStars":7.0,"DropSpeedRate":null,"LocalAllGOInfo":[{"sprite":5,"x":1}]})");
    EXPECT_FALSE(u);
    u = GameUser::FromJsonText(R"({"DropSpeedRate":null,"LocalAllGOInfo":[{"sprite":5,"x":1}],"extra":{}})");
    ASSERT_TRUE(u);
    EXPECT_FLOAT_EQ(u->DropSpeedRate, 1.0f);
    EXPECT_EQ(u->LocalAllGOInfo.at(0).x, 1);
    // The largest float, as the writer gives it, is taken.
    u = GameUser::FromJsonText(R"({"DropSpeedRate":-3.4028235e+38})");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->DropSpeedRate, -std::numeric_limits<float>::max());
}

}  // namespace
