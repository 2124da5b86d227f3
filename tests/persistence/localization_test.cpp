/*
 * Checks how a device language code becomes a column of the label table and how that column
 * becomes on-screen text. The first two tests call the pure steps, code to index and text to rows,
 * without a host. The later ones run the Localization singleton in a FreshProcess fixture: Init or
 * LoadRows fills the table, curIndex selects the column, and getLocalString reads the cell. A
 * language switch also goes through Storage, which is read back to prove the choice was kept.
 */
#include "support/FreshProcess.h"
#include "bridge/TavrelNative.h"
#include "engine/UI.h"
#include "persistence/CSVReader.h"
#include "persistence/LabelKeys.h"
#include "persistence/Localization.h"
#include "persistence/LocalizationText.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"

namespace {

using com::tavrel::TavrelNative;

TEST(DeviceLanguage, IosAndAndroidCodesPickTheirColumn) {
    struct Case {
        const char* device;
        bool iOS;
        int index;
    };
    // Unknown codes fall back to column 0. Android codes must match whole: in_ID gives 11 while
    // id_ID gives 0.
    const Case cases[] = {
        {"en-US", true, 0},       {"pt-BR", true, 5},       {"zh-Hant-TW", true, 9}, {"zh-Hans-CN", true, 8},
        {"zh-HK", true, 9},       {"sv-SE", true, 0},       {"ja", true, 6},         {"id-ID", true, 11},
        {"zh_CN", false, 8},      {"zh_CH", false, 8},      {"zh_TW", false, 9},     {"in_ID", false, 11},
        {"id_ID", false, 0},      {"ru_RU", false, 10},     {"fr_CA", false, 1},     {"", false, 0},
        {"pt-BR", false, 0},  // an iOS form on Android matches no Android code
    };
    for (const Case& c : cases)
        EXPECT_EQ(Localization::IndexForDeviceLanguage(c.device, c.iOS), c.index) << c.device << (c.iOS ? " iOS" : " Android");
}

TEST(TableReader, FollowsTheTableRules) {
    // Six lines, two of them empty, so four rows come out. The doubled backslash puts a literal
    // backslash and n in the cell, which the parser turns into a line break.
    const std::string text = "key|en|fr\n\nhello|two\\nlines|deux\r\n\n|empty key|\nlast|a|b";
    auto rows = CSVReader::ParseText(text, 0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"key", "en", "fr"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"hello", "two\nlines", "deux\r"}));  // CR stays in the last cell
    // A trailing separator still yields a last, empty cell, so the row keeps its three columns.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"", "empty key", ""}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"last", "a", "b"}));
    // startLine counts every line, empty ones included.
    auto from2 = CSVReader::ParseText(text, 2);
    ASSERT_EQ(from2.size(), 3u);
    EXPECT_EQ(from2[0][0], "hello");
    EXPECT_TRUE(CSVReader::ReadCSVData("binaryData/no-such-table", 0).empty());
}

using Languages = FreshProcess;

TEST_F(Languages, InitAsksTheHostAndLoadsTheShippedTable) {
    // The reply has to be in place before Init, which asks for the language during the call.
    host->SetReply(host::Bridge::Native, TavrelNative::TN_GETLANGUAGE, "de_AT");
    Localization* loc = Localization::getInstance();
    loc->Init();
    EXPECT_EQ(host->CountOf(host::Bridge::Native, TavrelNative::TN_GETLANGUAGE), 1u);
    EXPECT_EQ(host->calls().at(0).msg, "");
    EXPECT_EQ(loc->curIndex, Localization::German);
    ASSERT_EQ(loc->langs.size(), 12u);
    EXPECT_EQ(loc->getCurFlag(), loc->langs[2]);
    // A row with fewer than 12 cells would make some languages show the caller's fallback instead
    // of a label.
    for (std::string_view key : persistence::LABEL_KEYS) {
        auto it = loc->langData.find(std::string(key));
        ASSERT_NE(it, loc->langData.end()) << key;
        EXPECT_EQ(it->second.size(), 12u) << key;
    }
    EXPECT_EQ(Localization::getLocalString("txtDay", "DAY"), "TAG");
    EXPECT_EQ(Localization::getLocalString("noSuchKey", "fallback"), "fallback");
    EXPECT_FALSE(loc->IsChina());

    // An empty answer (as in the editor) gives English.
    host->SetReply(host::Bridge::Native, TavrelNative::TN_GETLANGUAGE, "");
    // A second Init asks again and replaces the German index.
    loc->Init();
    EXPECT_EQ(loc->curIndex, 0);
    EXPECT_EQ(Localization::getLocalString("txtDay", "?"), "DAY");
}

TEST_F(Languages, SwitchLangStoresTheIndexAndRefusesUnknownColumns) {
    Storage::Init(GameSettings::Get().storageSalt);
    Localization* loc = Localization::getInstance();
    // The header defines two languages, en at 0 and fr at 1, so index 2 is already out of range.
    loc->LoadRows({{"key", "en", "fr"}, {"hi", "Hello", "Bonjour"}, {"short", "only en"}, {"hi", "dup", "dup"}});
    EXPECT_TRUE(loc->switchLang(1));
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeLocalization, ""), "1");
    EXPECT_EQ(Localization::getLocalString("hi", ""), "Bonjour");  // the first row of a key wins
    EXPECT_EQ(Localization::getLocalString("short", "def"), "def");  // no cell for the column
    EXPECT_FALSE(loc->switchLang(2));
    EXPECT_FALSE(loc->switchLang(-1));
    EXPECT_FALSE(loc->switchLang("de"));
    EXPECT_TRUE(loc->switchLang("en"));
    EXPECT_EQ(loc->curIndex, 0);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeLocalization, ""), "0");
}

TEST_F(Languages, LocalizationTextSetsItsTextWhenItStarts) {
    Localization::getInstance()->LoadRows({{"key", "en"}, {"labTitle", "Qorb\nBlock"}});
    engine::Object* o = world->CreateObject("Title");
    auto* text = o->AddComponent<engine::Text>();
    text->text = "authored";
    // The key is set after the component is added, which works because the text is looked up at
    // the first step.
    o->AddComponent<LocalizationText>()->key = "labTitle";
    engine::Object* other = world->CreateObject("Other");
    other->AddComponent<engine::Text>()->text = "authored";
    other->AddComponent<LocalizationText>()->key = "missing";
    world->StepFixed();
    EXPECT_EQ(text->text, "Qorb\nBlock");
    // A missing key clears the authored text.
    EXPECT_EQ(other->GetComponent<engine::Text>()->text, "");
}

}  // namespace
