#include <cstdlib>

#include "support/Flushes.h"
#include "support/FreshProcess.h"
#include "engine/Json.h"
#include "engine/Prefs.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"

namespace {

using Storage_ = FreshProcess;

TEST_F(Storage_, Md5IsLowercaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(Storage::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Storage::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // "é" is the two bytes C3 A9.
    EXPECT_EQ(Storage::md5("\xC3\xA9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
}

TEST_F(Storage_, ValueAndDigestRoundTripUnderTheSaltedKey) {
    const std::string salt = GameSettings::Get().storageSalt;
    ASSERT_EQ(salt.size(), 17u);
    Storage::Init(salt);
    EXPECT_EQ(Storage::iemi, salt + salt);

    Storage::WriteConfig(Storage::TypeSound, "false");
    EXPECT_EQ(engine::PlayerPrefs::GetString("key_sound"), "false");
    const std::string k = salt + salt;
    EXPECT_EQ(engine::PlayerPrefs::GetString("key_sound_s"), Storage::md5(k + "false" + k));
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "false");

    // Survives the store being written and read back.
    Restart();
    Storage::Init(GameSettings::Get().storageSalt);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "false");
}

TEST_F(Storage_, TamperedMissingOrForeignValuesReadAsTheDefault) {
    Storage::Init(GameSettings::Get().storageSalt);
    Storage::WriteConfig(Storage::TypeSound, "false");
    engine::PlayerPrefs::SetString("key_sound", "true");  // changed by hand, digest left
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "def"), "def");
    // The bad entry is not deleted; the next write replaces it.
    EXPECT_EQ(engine::PlayerPrefs::GetString("key_sound"), "true");
    Storage::WriteConfig(Storage::TypeSound, "true");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "def"), "true");

    EXPECT_EQ(Storage::ReadConfig("neverWritten", "x"), "x");
    engine::PlayerPrefs::DeleteKey("key_sound_s");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "def"), "def");

    // Written with the bare salt (before Init, in a new process), read with the full key.
    engine::classwide::ResetAll();
    Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    Storage::Init(GameSettings::Get().storageSalt);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, "false"), "false");
}

TEST_F(Storage_, InitWritesTheVersionEntryOnlyWhenItIsMissing) {
    Storage::Init(GameSettings::Get().storageSalt);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "null"), "1.0");
    engine::PlayerPrefs::SetString("other", "kept?");
    Storage::RemoveAllConfig();
    EXPECT_TRUE(engine::PlayerPrefs::Store().entries().empty());
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "null"), "null");
    Storage::Init(GameSettings::Get().storageSalt);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "null"), "1.0");

    Storage::WriteConfig(Storage::TypeSound, "true");
    Storage::RemoveConfig("key_sound");  // exactly that key, not its companion
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("key_sound"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("key_sound_s"));
}

TEST_F(Storage_, SettingsComeFromTheAssetsThenTheEnvironmentNeverFromTheDataFolder) {
    GameSettings shipped = GameSettings::Get();
    EXPECT_EQ(shipped.storageSalt, GameSettings::kDefaultSalt);

    // A settings file in the data folder, beside the save, with a salt of its own and a record
    // signed under that salt: the file is not read, so the forged record does not pass.
    const std::string forgedSalt = "0123456789abcdefg";
    {
        std::ofstream out(dir + "/settings.json");
        out << R"({"storageSalt":")" << forgedSalt << R"(","tnInitText":"{\"a\":1}","androidLeaderboard":"LB1"})";
    }
    const std::string forgedKey = forgedSalt + forgedSalt;
    const std::string record = R"({"guideStep":6,"bestRecord":999999999})";
    engine::PlayerPrefs::SetString("key_useInfo", record);
    engine::PlayerPrefs::SetString("key_useInfo_s", Storage::md5(forgedKey + record + forgedKey));
    engine::Debug::Clear();
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Get().storageSalt, shipped.storageSalt);
    EXPECT_EQ(GameSettings::Get().tnInitText, shipped.tnInitText);
    EXPECT_EQ(GameSettings::Get().androidLeaderboard, shipped.androidLeaderboard);
    int said = 0;
    for (const auto& line : engine::Debug::Lines())
        said += line.find(dir + "/settings.json") != std::string::npos && line.find("not read") != std::string::npos;
    EXPECT_EQ(said, 1) << "one log line says the file is ignored";
    InitScript::InitAll();
    EXPECT_NE(GameUser::Instance()->bestRecord, 999999999) << "a record signed with the data folder's salt was taken";

    // The environment (packagers, tests) still sets them.
    ::setenv("QORB_STORAGE_SALT", forgedSalt.c_str(), 1);
    GameSettings::Reload();
    ::unsetenv("QORB_STORAGE_SALT");
    EXPECT_EQ(GameSettings::Get().storageSalt, forgedSalt);

    ::setenv("QORB_ANDROID_LEADERBOARD", "LB2", 1);
    ::setenv("QORB_STORAGE_SALT", "too short", 1);
    GameSettings::Reload();
    ::unsetenv("QORB_ANDROID_LEADERBOARD");
    ::unsetenv("QORB_STORAGE_SALT");
    EXPECT_EQ(GameSettings::Get().androidLeaderboard, "LB2");
    EXPECT_EQ(GameSettings::Get().storageSalt, shipped.storageSalt);  // unusable salt: previous kept

    // A file that is not JSON, or has a member of another type, changes nothing it cannot use.
    GameSettings s;
    EXPECT_FALSE(GameSettings::ApplyText(s, "salt=1", "test"));
    EXPECT_TRUE(GameSettings::ApplyText(s, R"({"storageSalt":17,"tnInitText":"t"})", "test"));
    EXPECT_EQ(s.storageSalt, GameSettings::kDefaultSalt);
    EXPECT_EQ(s.tnInitText, "t");
}

}  // namespace

namespace {

// A file holding the genuine record first and a forged one after it under the same key (the
// JSON reader of old kept the last): the entry whose digest holds is the one kept, and it is the
// one the next save writes.
TEST_F(Storage_, ADuplicatedKeyKeepsTheEntryWhoseDigestHolds) {
    Storage::Init(GameSettings::Get().storageSalt);
    GameUser genuine;
    genuine.guideStep = 6;
    genuine.MyScorce = 1234;
    Storage::WriteConfig(Storage::TypeInfos, genuine.ToJsonText());
    const std::string value = engine::PlayerPrefs::GetString("key_useInfo"), digest = engine::PlayerPrefs::GetString("key_useInfo_s");
    engine::PlayerPrefs::Close();
    const std::string forged = R"({"guideStep":6,"MyScorce":999999999})";
    {
        std::ofstream out(prefsPath(), std::ios::trunc);
        out << "{\"key_useInfo\":" << engine::json::Quote(value) << ",\"key_useInfo_s\":\"" << digest
            << "\",\"key_useInfo\":" << engine::json::Quote(forged) << ",\"key_useInfo_s\":\"" << Storage::md5(forged)
            << "\"}";
    }
    StartProcess();
    InitScript::InitAll();
    EXPECT_EQ(GameUser::Instance()->MyScorce, 1234);
    EXPECT_EQ(engine::PlayerPrefs::GetString("key_useInfo"), value);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    EXPECT_EQ(ReadFile(prefsPath()).find("999999999"), std::string::npos) << "the forged entry was written back";
}

// A record that was not trusted or not read: the player is told once, on screen, what happened
// and where the old text is kept.
TEST_F(Storage_, AnUntrustedOrUnreadableRecordIsToldWithWhereItIsKept) {
    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "unreadable" : "untrusted");
        Storage::Init(GameSettings::Get().storageSalt);
        Storage::WriteConfig(Storage::TypeInfos, trusted ? R"({"guideStep":"six"})" : R"({"guideStep":6})");
        if (!trusted) engine::PlayerPrefs::SetString("key_useInfo", R"({"guideStep":6,"keepStars":5000})");
        Restart();
        std::vector<std::string> told;
        engine::Application::tellPlayer = [&](const std::string& t) { told.push_back(t); };
        support::FlushLog flushes;
        InitScript::InitAll();
        engine::Application::tellPlayer = nullptr;
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(trusted ? "could not be read" : "not trusted"), std::string::npos) << told[0];
        ASSERT_FALSE(GameUser::lastKeptCopy.empty());
        EXPECT_TRUE(flushes.Flushed(GameUser::lastKeptCopy)) << "the kept copy is not on the disk; " << flushes.Said();
        EXPECT_NE(told[0].find(GameUser::lastKeptCopy), std::string::npos) << told[0];
        EXPECT_EQ(GameUser::Instance()->guideStep, 0);
        Kill();
    }
}

// A stored record nested a million levels deep is refused with a line, like any unreadable one.
TEST_F(Storage_, ADeeplyNestedRecordIsRefusedNotFollowed) {
    Storage::Init(GameSettings::Get().storageSalt);
    const std::string deep = "{\"LocalAllGOInfo\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}";
    Storage::WriteConfig(Storage::TypeInfos, deep);
    std::string error;
    EXPECT_FALSE(GameUser::FromJsonText(deep, &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    EXPECT_FALSE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance()->guideStep, 0);
}

}  // namespace
