#pragma once
// The language table: one row per text key, one column per language. The device language picks
// the column at start-up; every lookup then returns that column's text.
#include <map>
#include <string>
#include <vector>

class Localization {
public:
    // Column order of the table, as the device-language mapping indexes it.
    static constexpr int English = 0, French = 1, German = 2, Italian = 3, Spanish = 4, Portuguese = 5,
                         Japanese = 6, Korean = 7, ChineseSimplified = 8, ChineseTraditional = 9, Russian = 10,
                         Indonesian = 11;
    static constexpr int LanguageCount = 12;

    int curIndex = 0;
    std::vector<std::string> langs;
    std::map<std::string, std::vector<std::string>> langData;

    // The one table, empty in column 0 until Init fills it.
    static Localization* getInstance() { return &table_; }

    // Chooses curIndex from the device language (asked of the host) and loads the table.
    void Init();
    // The text of `key` in the current column, or `defaultText` when the table has none.
    static std::string getLocalString(const std::string& key, const std::string& defaultText);
    bool switchLang(int index);
    bool switchLang(const std::string& langStr);
    std::string getCurFlag() const;
    bool IsChina() const { return curIndex == ChineseSimplified; }

    // The column for a device language text: iOS codes on iOS, Android codes elsewhere.
    static int IndexForDeviceLanguage(const std::string& device, bool iOS);
    // Fills langs and langData from rows read by CSVReader (header first).
    void LoadRows(const std::vector<std::vector<std::string>>& rows);

private:
    static Localization table_;  // the table getInstance gives
};
