/*
 * Picks a language column from the device's language code and looks up texts by key in a table
 * loaded from CSV. Init sets the column, then loads the rows; lookups go through the shared
 * instance and return the caller's text when the key or cell is absent. Switching only changes the
 * column index and stores it, so the table is not reloaded.
 */
#include "persistence/Localization.h"

#include <array>

#include "bridge/TavrelNative.h"
#include "engine/ClassWide.h"
#include "engine/Platform.h"
#include "persistence/CSVReader.h"
#include "persistence/Res.h"
#include "persistence/Storage.h"

QORB_CLASSWIDE(Localization::table_);

namespace {

struct LanguageCodes {
    std::vector<std::string> ios, android;
};

// A row's position is the language index and later the table column, so this order must match the
// table's header.
const std::array<LanguageCodes, Localization::LanguageCount>& Codes() {
    static const std::array<LanguageCodes, Localization::LanguageCount> codes = {{
        {{"en"}, {"en"}},
        {{"fr"}, {"fr"}},
        {{"de"}, {"de"}},
        {{"it"}, {"it"}},
        {{"es"}, {"es"}},
        {{"pt"}, {"pt"}},
        {{"ja"}, {"ja"}},
        {{"ko"}, {"ko"}},
        {{"zh-Hans"}, {"zh_CH", "zh_CN"}},
        {{"zh-HK", "zh-Hant"}, {"zh_TW", "zh_HK"}},
        {{"ru"}, {"ru"}},
        {{"id"}, {"in"}},
    }};
    return codes;
}

}  // namespace

// The first matching row wins. On iOS "zh-Hans-CN" contains "zh-Hans-" and gives index 8, while a
// bare "zh" matches no code and falls back to English.
int Localization::IndexForDeviceLanguage(const std::string& device, bool iOS) {
    const char sep = iOS ? '-' : '_';
    const auto& codes = Codes();
    for (int i = 0; i < LanguageCount; ++i) {
        for (const std::string& c : iOS ? codes[i].ios : codes[i].android) {
            if (device == c || device.find(c + sep) != std::string::npos) return i;
        }
    }
    return English;
}

void Localization::Init() {
    std::string device = com::tavrel::TavrelNative::invokeNative(com::tavrel::TavrelNative::TN_GETLANGUAGE, "");
    curIndex = IndexForDeviceLanguage(device, engine::Application::platform == engine::RuntimePlatform::IPhone);
    LoadRows(CSVReader::ReadCSVData(Res::DATA_LOCALIZATION, 0));
}

void Localization::LoadRows(const std::vector<std::vector<std::string>>& rows) {
    langs.clear();
    langData.clear();
    if (rows.empty()) {
        engine::Debug::Log("localization: the language table is empty; every text keeps its default");
        return;
    }
    // Column 0 holds the keys and is dropped here and in each row, so index 0 is the first
    // language. Each row needs at least one cell for begin() + 1 to be valid.
    langs.assign(rows[0].begin() + 1, rows[0].end());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        std::vector<std::string> texts(row.begin() + 1, row.end());
        // The first row of a key wins; a repeat is a fault of the table, reported once here.
        if (!langData.emplace(row[0], std::move(texts)).second)
            engine::Debug::Log("localization: key \"" + row[0] + "\" appears more than once; the first row is used");
    }
}

std::string Localization::getLocalString(const std::string& key, const std::string& defaultText) {
    Localization* self = getInstance();
    auto it = self->langData.find(key);
    if (it == self->langData.end()) return defaultText;
    // A row without a cell for the current column shows the caller's default.
    if (self->curIndex < 0 || static_cast<std::size_t>(self->curIndex) >= it->second.size()) return defaultText;
    return it->second[static_cast<std::size_t>(self->curIndex)];
}

bool Localization::switchLang(int index) {
    // With no header loaded every index is refused; a refusal leaves the current and the stored
    // language unchanged.
    if (index < 0 || static_cast<std::size_t>(index) >= langs.size()) return false;
    curIndex = index;
    Storage::WriteConfig(Storage::TypeLocalization, std::to_string(index));
    return true;
}

bool Localization::switchLang(const std::string& langStr) {
    int index = -1;
    for (std::size_t i = 0; i < langs.size(); ++i)
        if (langs[i] == langStr) {
            index = static_cast<int>(i);
            break;
        }
    // An unknown name arrives as -1, which the index overload refuses.
    return switchLang(index);
}

std::string Localization::getCurFlag() const {
    if (curIndex < 0 || static_cast<std::size_t>(curIndex) >= langs.size()) return {};
    return langs[static_cast<std::size_t>(curIndex)];
}
