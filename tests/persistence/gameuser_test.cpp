/*
 * Checks the player's saved record from end to end: its JSON text, the storage entry that holds it
 * under a digest, and what a start makes of a missing, old or unusable entry. Most tests put a
 * text into storage, call ReadFromLocal, then look at the shared GameUser instance, the preference
 * entries and the files kept in the data folder. Storage must be initialised with its salt before
 * any of that, both at the start of a test and after a restart.
 */
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "support/FreshProcess.h"
#include "engine/Json.h"
#include "engine/Prefs.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"

namespace {

class UserRecord : public FreshProcess {
protected:
    // The base class sets up first, then Storage gets its salt. A test that calls Restart has to
    // repeat the Init itself.
    void SetUp() override {
        FreshProcess::SetUp();
        Storage::Init(GameSettings::Get().storageSalt);
    }
    // A stored record as the game would have written it, under a valid digest.
    void Store(const std::string& text) { Storage::WriteConfig(Storage::TypeInfos, text); }
    // A match at position 0 means the file name starts with the prefix. Directory order is
    // unspecified, so callers use only the number of copies.
    std::vector<std::string> KeptCopies() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind("useInfo-", 0) == 0) out.push_back(e.path().string());
        return out;
    }
};

// A record at the current version 2, with values chosen so that a lost or narrowed field shows
// when it is compared.
GameUser FullRecord() {
    GameUser u;
    u.guideStep = 6;
    u.alreadyRate = true;
    u.IsGameEnd = true;
    u.IsGamePause = true;
    u.curLevel = 3;
    u.levelRecordsList.push_back({4, -1, "lvl \"4\""});
    // Gives three cells in column 7: nums "2", "4", "8", rows 0 to 2, and x positions -3.25, -1.95
    // and -0.65.
    for (int i = 0; i < 3; ++i) {
        BlockInfo b;
        b.localPosition = {-3.25f + 1.3f * i, -4.55f};
        b.num = std::to_string(2 << i);
        b.x = 7;
        b.y = i;
        u.LocalAllGOInfo.push_back(b);
    }
    u.dateStr = "2024-05-01";
    u.keepPlayTims = 2;
    u.keepStars = 135;
    // Both scores need 64 bits: 2147483648 is one more than the largest signed 32-bit integer.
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

TEST_F(UserRecord, FreshRecordHasTheDefaultsAndAFirstRunWritesNothing) {
    GameUser* u = GameUser::Instance();
    EXPECT_EQ(u->guideStep, 0);
    EXPECT_EQ(u->keepStars, 100);
    EXPECT_FLOAT_EQ(u->DropSpeedRate, 1.0f);
    EXPECT_EQ(u->version, 2);
    EXPECT_TRUE(u->LocalAllGOInfo.empty());

    // Reading when nothing is stored must report false and leave every preference entry as it was.
    auto before = engine::PlayerPrefs::Store().entries();
    EXPECT_FALSE(GameUser::ReadFromLocal());
    EXPECT_EQ(engine::PlayerPrefs::Store().entries(), before);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("key_useInfo"));
    EXPECT_TRUE(KeptCopies().empty());
}

TEST_F(UserRecord, FullRecordRoundTripsEveryFieldWithKeysInDeclaredOrder) {
    GameUser::SetInstance(FullRecord());
    GameUser::Save();
    std::string text = engine::PlayerPrefs::GetString("key_useInfo");
    // Searching with start 0 and expecting 0 makes this a prefix check, so key order counts. The
    // floats must come out short, -4.55 and not the longer digits of the float widened to double.
    EXPECT_EQ(text.rfind(R"({"guideStep":6,"alreadyRate":true,"IsGameEnd":true,"IsGamePause":true,"curLevel":3,)"
                         R"("levelRecordsList":[{"levelIndex":4,"levelRank":-1,"levelDataStr":"lvl \"4\""}],)"
                         R"("LocalAllGOInfo":[{"localPosition":{"x":-3.25,"y":-4.55},"num":"2","sprite":"","x":7,"y":0},)",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(R"(],"dateStr":"2024-05-01","keepPlayTims":2,"keepStars":135,"bestRecord":5000000000,)"
                        R"("MyScorce":2147483648,"VideoReviveCount":1,"RateCount":9,"version":2,"curMaxNum":1024,)"
                        R"("DropSpeedRate":1.35,"isGuideInsert":true})"),
              std::string::npos)
        << text;

    // The read after the restart has to get the record from storage, with the salt set again
    // first.
    Restart();
    Storage::Init(GameSettings::Get().storageSalt);
    ASSERT_TRUE(GameUser::ReadFromLocal());
    const GameUser& a = *GameUser::Instance();
    GameUser b = FullRecord();
    EXPECT_EQ(a.ToJsonText(), b.ToJsonText());
    ASSERT_EQ(a.LocalAllGOInfo.size(), 3u);
    EXPECT_EQ(a.LocalAllGOInfo[2].num, "8");
    EXPECT_EQ(a.LocalAllGOInfo[2].x, 7);
    EXPECT_EQ(a.LocalAllGOInfo[2].y, 2);
    EXPECT_FLOAT_EQ(a.LocalAllGOInfo[1].localPosition.x, -1.95f);
    EXPECT_EQ(a.MyScorce, 2147483648LL);
    EXPECT_FLOAT_EQ(a.DropSpeedRate, 1.35f);
    EXPECT_EQ(a.levelRecordsList.at(0).levelDataStr, "lvl \"4\"");
}

TEST_F(UserRecord, DirectWriterGivesExactlyTheTreesText) {
    GameUser u = FullRecord();
    // Covers a quote, a backslash, a newline, control bytes and UTF-8 sequences of two and three
    // bytes. The space after \x7f is needed: without it the letters "caf" would be taken as more
    // hex digits of the escape.
    u.dateStr = "q\"uote \\ back\nline \x01 \x7f caf\xC3\xA9 \xE5\x9B\x9E";
    u.levelRecordsList.push_back({-7, 3, "\t"});
    // Includes both zeros, a subnormal (1e-40), a value near the float maximum and fractions with
    // no exact binary form. Each is written with its negation too.
    const float values[] = {0.0f, -0.0f, 1.0f, 1e-6f, 1e20f, 3.4e38f, 1.35f, 4.55f, -0.65f, 1e-40f, 123456.7f, 0.1f};
    for (float v : values) {
        BlockInfo b;
        b.localPosition = {v, -v};
        b.num = "16";
        u.LocalAllGOInfo.push_back(b);
    }
    u.DropSpeedRate = 1.1f;
    // The magnitude of INT64_MIN does not fit in an int64, so a writer that simply negated it
    // before printing would overflow.
    u.MyScorce = INT64_MIN;
    u.bestRecord = INT64_MAX;
    EXPECT_EQ(u.ToJsonText(), engine::json::Dump(u.ToOrderedJson()));
    // The comma after 1.1 proves the number ends there, with no trailing digits such as
    // 1.10000002.
    EXPECT_NE(u.ToJsonText().find("\"DropSpeedRate\":1.1,"), std::string::npos);
    auto back = GameUser::FromJsonText(u.ToJsonText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJsonText(), u.ToJsonText());

    // A float that is not a number is written as null and reads back as the default, so the
    // rest of the record is not lost with it.
    u.DropSpeedRate = NAN;
    EXPECT_EQ(u.ToJsonText(), engine::json::Dump(u.ToOrderedJson()));
    back = GameUser::FromJsonText(u.ToJsonText());
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->DropSpeedRate, 1.0f);
    EXPECT_EQ(back->bestRecord, INT64_MAX);
}

TEST_F(UserRecord, UnknownKeysAreIgnoredAndMissingKeysKeepDefaults) {
    auto u = GameUser::FromJsonText(R"({"MyScorce":40,"futureField":[1,2],"LocalAllGOInfo":[{"num":"4","extra":1}]})");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->MyScorce, 40);
    EXPECT_EQ(u->keepStars, 100);
    EXPECT_EQ(u->version, 2);
    ASSERT_EQ(u->LocalAllGOInfo.size(), 1u);
    EXPECT_EQ(u->LocalAllGOInfo[0].x, -1);
    EXPECT_EQ(u->LocalAllGOInfo[0].num, "4");
}

TEST_F(UserRecord, VersionOneRecordIsKeptWhileEverySettingIsWiped) {
    Storage::WriteConfig(Storage::TypeSound, "false");
    Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    GameUser old = FullRecord();
    old.version = 1;
    Store(old.ToJsonText());

    ASSERT_TRUE(GameUser::ReadFromLocal());
    // Each fallback is the opposite of the value stored above, so getting the fallback back proves
    // the setting is gone.
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "true");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, "false"), "false");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "null"), "null");
    EXPECT_EQ(GameUser::Instance()->version, 2);
    EXPECT_EQ(GameUser::Instance()->MyScorce, old.MyScorce);
    EXPECT_EQ(GameUser::Instance()->LocalAllGOInfo.size(), 3u);
    // Reads the stored text and not the instance, to show that the upgraded record was itself
    // written back after the wipe.
    auto stored = GameUser::FromJsonText(Storage::ReadConfig(Storage::TypeInfos, ""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->version, 2);
    EXPECT_EQ(stored->bestRecord, old.bestRecord);

    // A record already at the current version is not written again.
    engine::PlayerPrefs::DeleteAll();
    Store(FullRecord().ToJsonText());
    Storage::WriteConfig(Storage::TypeSound, "false");
    // The snapshot holds the sound setting as well, so equality also shows that a version 2 record
    // triggers no wipe.
    auto before = engine::PlayerPrefs::Store().entries();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(engine::PlayerPrefs::Store().entries(), before);
}

// Stored texts the game cannot use: each starts the game as on a first run and is kept as a
// file before the next save replaces it.
TEST_F(UserRecord, UnusableStoredRecordStartsFreshAndItsTextIsKept) {
    struct Case {
        const char* name;
        std::string text;
        bool validDigest;
    };
    // One bad member rejects the whole record; the score of 900 beside it is not rescued.
    // 4294967296 is 2^32, which cut to 32 bits would become 0 and pass for a fresh guideStep.
    const Case cases[] = {
        {"not JSON", R"({"guideStep":6,"MyScorce":)", true},
        {"not an object", R"([1,2,3])", true},
        {"wrong type", R"({"guideStep":"six","MyScorce":900})", true},
        {"wrong type in a cell", R"({"MyScorce":900,"LocalAllGOInfo":[{"num":4,"x":0,"y":0}]})", true},
        {"cell not an object", R"({"MyScorce":900,"LocalAllGOInfo":[7]})", true},
        {"out of range", R"({"guideStep":4294967296})", true},
        {"edited by hand", FullRecord().ToJsonText(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries and instance are cleared for each case, but the kept files stay and add up for
        // the count after the loop.
        engine::PlayerPrefs::DeleteAll();
        GameUser::ResetInstance();
        Store(c.text);
        // Writes past Storage, so the digest still belongs to the text without the space. The JSON
        // stays valid with a trailing space, which leaves the digest as the only ground for
        // refusal.
        if (!c.validDigest) engine::PlayerPrefs::SetString("key_useInfo", c.text + " ");
        EXPECT_FALSE(GameUser::ReadFromLocal());
        EXPECT_EQ(GameUser::Instance()->ToJsonText(), GameUser().ToJsonText());
        ASSERT_FALSE(GameUser::lastKeptCopy.empty());
        EXPECT_EQ(ReadFile(GameUser::lastKeptCopy), c.validDigest ? c.text : c.text + " ");
        // The next save overwrites the stored entry; the kept copy stays.
        GameUser::Save();
        EXPECT_TRUE(std::filesystem::exists(GameUser::lastKeptCopy));
    }
    EXPECT_EQ(KeptCopies().size(), std::size(cases));

    // The same unusable text found again on the next start is not kept twice.
    Store("garbage");
    GameUser::ReadFromLocal();
    std::string first = GameUser::lastKeptCopy;
    GameUser::ReadFromLocal();
    EXPECT_EQ(GameUser::lastKeptCopy, first);
    // Seven cases and one copy of "garbage" make eight files, although that text was read twice.
    EXPECT_EQ(KeptCopies().size(), std::size(cases) + 1);
}

// Needs no storage, so it runs without the fixture. The desktop host tests expect the same 120 and
// 7 when the parameter file is malformed.
TEST(Records, AFreshCellAndFreshOnlineParametersHaveTheirDefaults) {
    BlockInfo cell;
    EXPECT_EQ(cell.x, -1);
    EXPECT_EQ(cell.y, -1);
    AdData ads;
    EXPECT_EQ(ads.ngsTim, 120);
    EXPECT_EQ(ads.gameMaxNum, 7);
    EXPECT_EQ(ads.gameAdMaxNum, 6);
    EXPECT_FLOAT_EQ(ads.gameDropSpeedRate, 1.5f);
    EXPECT_EQ(ads.reviewTim, 2);
}

}  // namespace
