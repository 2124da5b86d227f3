// Checks the shipped language table: the rows are exactly the keys of LabelKeys.h, every row
// has a real text for each of the twelve language columns, and the columns stand in the order
// the device-language mapping indexes them.
//
// The table is read here with a reader of its own that follows the game's rules, so that a
// fault in the table is not hidden by a fault in the game's reader: the file is UTF-8, split at
// LF; empty lines are skipped; a CR before the LF stays in the last cell; cells are split at
// "|" without quoting; a backslash followed by "n" in a cell is a line break; the first line is
// the header (its first cell ignored), every other line is a key followed by its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstddef>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/LabelKeys.h"

namespace {

// Column order of the device-language mapping: index 0 is English, 8 simplified Chinese,
// 9 traditional Chinese, 11 Indonesian.
constexpr std::array<std::string_view, 12> kLanguages = {
    "en", "fr", "de", "it", "es", "pt", "ja", "ko", "zh-Hans", "zh-Hant", "ru", "id"};
constexpr std::size_t kCellsPerRow = 1 + kLanguages.size();
constexpr std::size_t kEn = 0, kJa = 6, kKo = 7, kZhHans = 8, kZhHant = 9, kRu = 10;

struct Row {
    int line = 0;  // 1-based line of the file, for messages
    std::vector<std::string> cells;
};

struct Table {
    bool loaded = false;
    std::string error;
    std::vector<std::string> header;
    std::vector<Row> rows;
};

std::string ReplaceBackslashN(std::string cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

std::vector<Row> ReadRows(const std::string& text) {
    std::vector<Row> rows;
    std::size_t start = 0;
    int line = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++line;
        std::string_view l(text.data() + start, end - start);
        if (!l.empty()) {
            Row row;
            row.line = line;
            std::size_t cs = 0;
            while (true) {
                std::size_t bar = l.find('|', cs);
                if (bar == std::string_view::npos) {
                    row.cells.push_back(ReplaceBackslashN(std::string(l.substr(cs))));
                    break;
                }
                row.cells.push_back(ReplaceBackslashN(std::string(l.substr(cs, bar - cs))));
                cs = bar + 1;
            }
            rows.push_back(std::move(row));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return rows;
}

const Table& LoadedTable() {
    static const Table table = [] {
        Table t;
        const std::string path = std::string(QORB_SOURCE_DIR) + "/assets/binaryData/localization";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            t.error = "cannot open " + path;
            return t;
        }
        std::ostringstream buf;
        buf << in.rdbuf();
        std::vector<Row> rows = ReadRows(buf.str());
        if (rows.empty()) {
            t.error = path + " has no lines";
            return t;
        }
        t.header = rows.front().cells;
        t.rows.assign(rows.begin() + 1, rows.end());
        t.loaded = true;
        return t;
    }();
    return table;
}

#define REQUIRE_TABLE(t)                                  \
    const Table& t = LoadedTable();                       \
    ASSERT_TRUE(t.loaded) << t.error

std::string Where(const Row& row) {
    return "line " + std::to_string(row.line) + " (" +
           (row.cells.empty() ? std::string("?") : row.cells[0]) + ")";
}

// Decodes UTF-8 into code points; false on a malformed sequence.
bool DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n;
        char32_t cp;
        if (b < 0x80) { n = 1; cp = b; }
        else if ((b & 0xE0) == 0xC0) { n = 2; cp = b & 0x1F; }
        else if ((b & 0xF0) == 0xE0) { n = 3; cp = b & 0x0F; }
        else if ((b & 0xF8) == 0xF0) { n = 4; cp = b & 0x07; }
        else return false;
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += n;
    }
    return true;
}

bool IsKana(char32_t c) { return c >= 0x3040 && c <= 0x30FF; }
bool IsHan(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
bool IsHangul(char32_t c) { return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF); }
bool IsCyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }

// Texts that are the same in every language or in one: the brand name, and words that a
// language shares with English.
struct SameAsEnglish {
    std::string_view key;
    std::string_view language;  // "*" for every column
};
constexpr std::array<SameAsEnglish, 2> kSameAsEnglish = {{
    {"labTitle", "*"},
    {"labHammerTitle", "de"},
}};

bool MaySameAsEnglish(std::string_view key, std::string_view language) {
    return std::any_of(kSameAsEnglish.begin(), kSameAsEnglish.end(), [&](const SameAsEnglish& e) {
        return e.key == key && (e.language == "*" || e.language == language);
    });
}

// Format placeholders of a text: "{0}"-style and printf-style ("%d", "%s", "%%" excluded).
std::multiset<std::string> Placeholders(const std::string& s) {
    std::multiset<std::string> out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{') {
            std::size_t close = s.find('}', i);
            if (close != std::string::npos) out.insert(s.substr(i, close - i + 1));
        } else if (s[i] == '%' && i + 1 < s.size()) {
            if (s[i + 1] == '%') { ++i; continue; }
            if (std::isalpha(static_cast<unsigned char>(s[i + 1]))) out.insert(s.substr(i, 2));
        }
    }
    return out;
}

TEST(LocalizationTable, HeaderNamesTheTwelveLanguageColumnsInMappingOrder) {
    REQUIRE_TABLE(t);
    ASSERT_EQ(t.header.size(), kCellsPerRow);
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        EXPECT_EQ(t.header[i + 1], kLanguages[i]) << "column " << i;
    }
}

TEST(LocalizationTable, EveryRowHasOneCellPerLanguage) {
    REQUIRE_TABLE(t);
    ASSERT_FALSE(t.rows.empty());
    for (const Row& row : t.rows) {
        EXPECT_EQ(row.cells.size(), kCellsPerRow) << Where(row);
    }
}

TEST(LocalizationTable, RowsAreExactlyTheLabelKeysWithoutRepeats) {
    REQUIRE_TABLE(t);
    std::map<std::string, int> firstLine;
    for (const Row& row : t.rows) {
        auto [it, fresh] = firstLine.emplace(row.cells[0], row.line);
        EXPECT_TRUE(fresh) << "key " << row.cells[0] << " repeated on line " << row.line
                           << ", first on line " << it->second;
        EXPECT_TRUE(persistence::IsLabelKey(row.cells[0]))
            << Where(row) << ": key is not in LabelKeys.h";
    }
    for (std::string_view key : persistence::LABEL_KEYS) {
        EXPECT_TRUE(firstLine.count(std::string(key))) << "no row for key " << key;
    }
}

TEST(LocalizationTable, EveryCellIsCleanNonEmptyUtf8) {
    REQUIRE_TABLE(t);
    std::vector<char32_t> cps;
    for (const Row& row : t.rows) {
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const std::string& cell = row.cells[i];
            const std::string col = i == 0                  ? std::string("key")
                                    : i <= kLanguages.size() ? std::string(kLanguages[i - 1])
                                                             : "extra cell " + std::to_string(i);
            EXPECT_FALSE(cell.empty()) << Where(row) << " " << col;
            if (cell.empty()) continue;
            // A CR would stay in the last cell and show on screen; blanks around a text are
            // a slip of the editor.
            EXPECT_EQ(cell.find('\r'), std::string::npos) << Where(row) << " " << col << ": CR";
            EXPECT_TRUE(cell.front() != ' ' && cell.back() != ' ' && cell.front() != '\t' &&
                        cell.back() != '\t')
                << Where(row) << " " << col << ": leading or trailing blank";
            EXPECT_TRUE(DecodeUtf8(cell, cps)) << Where(row) << " " << col << ": not UTF-8";
            if (i == 0) {
                EXPECT_EQ(cell.find('\n'), std::string::npos) << Where(row) << ": key with \\n";
            }
        }
    }
}

TEST(LocalizationTable, TranslationsAreNotEnglishCopiesAndKeepPlaceholders) {
    REQUIRE_TABLE(t);
    for (const Row& row : t.rows) {
        if (row.cells.size() != kCellsPerRow) continue;  // reported by its own test
        const std::string& key = row.cells[0];
        const std::string& english = row.cells[1 + kEn];
        const auto englishPlaceholders = Placeholders(english);
        for (std::size_t c = 1; c < kLanguages.size(); ++c) {
            const std::string& text = row.cells[1 + c];
            if (!MaySameAsEnglish(key, kLanguages[c])) {
                EXPECT_NE(text, english) << Where(row) << " " << kLanguages[c]
                                         << " is a copy of the English text";
            }
            EXPECT_EQ(Placeholders(text), englishPlaceholders)
                << Where(row) << " " << kLanguages[c] << ": placeholders differ from English";
        }
    }
}

TEST(LocalizationTable, EachColumnIsWrittenInItsOwnScript) {
    REQUIRE_TABLE(t);
    // Characters that only one of the two Chinese scripts uses; a text in the wrong column
    // or a shifted column shows up as one of these.
    const std::u32string traditionalOnly =
        U"戲遊開關們數說這時點擊聲設鍵續領獎動紀錄載選單儲擇塊錘鎚為與個頁閉現遺離簽謝歡嗎還將結戰總獲記會讓帶實體";
    const std::u32string simplifiedOnly =
        U"戏开关们数说这时点击声设键续领奖动纪录载选单储择块锤为与个页闭现遗离签谢欢吗还将结战总获记会让带实体";
    bool jaHasKana = false;
    std::vector<char32_t> cps;
    for (const Row& row : t.rows) {
        if (row.cells.size() != kCellsPerRow) continue;
        const std::string& key = row.cells[0];
        for (std::size_t c = 0; c < kLanguages.size(); ++c) {
            if (!DecodeUtf8(row.cells[1 + c], cps)) continue;  // reported by its own test
            const std::string where = Where(row) + " " + std::string(kLanguages[c]);
            const bool brand = MaySameAsEnglish(key, "*");
            const bool kana = std::any_of(cps.begin(), cps.end(), IsKana);
            const bool han = std::any_of(cps.begin(), cps.end(), IsHan);
            const bool hangul = std::any_of(cps.begin(), cps.end(), IsHangul);
            const bool cyrillic = std::any_of(cps.begin(), cps.end(), IsCyrillic);
            switch (c) {
                case kJa:
                    jaHasKana = jaHasKana || kana;
                    EXPECT_TRUE(brand || kana || han) << where << ": no Japanese script";
                    EXPECT_FALSE(hangul || cyrillic) << where;
                    break;
                case kKo:
                    EXPECT_TRUE(brand || hangul) << where << ": no Hangul";
                    EXPECT_FALSE(kana || han || cyrillic) << where;
                    break;
                case kZhHans:
                case kZhHant: {
                    EXPECT_TRUE(brand || han) << where << ": no Chinese characters";
                    EXPECT_FALSE(kana || hangul || cyrillic) << where;
                    const std::u32string& wrong = c == kZhHans ? traditionalOnly : simplifiedOnly;
                    for (char32_t ch : cps) {
                        EXPECT_EQ(wrong.find(ch), std::u32string::npos)
                            << where << ": character U+" << std::hex << static_cast<unsigned>(ch)
                            << std::dec << " belongs to the other Chinese script";
                    }
                    break;
                }
                case kRu:
                    EXPECT_TRUE(brand || cyrillic) << where << ": no Cyrillic";
                    EXPECT_FALSE(kana || han || hangul) << where;
                    break;
                default:  // the Latin-script languages
                    EXPECT_FALSE(kana || han || hangul || cyrillic) << where;
                    break;
            }
        }
    }
    EXPECT_TRUE(jaHasKana) << "the Japanese column holds no kana at all";
}

}  // namespace
