// The language table reader: bar-separated UTF-8 lines, read into the lookup the game uses.
// Whatever the text, reading never fails, every lookup answers the table's cell or the caller's
// default, and the rows written back in the table's own form read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ClassWide.h"
#include "engine/Platform.h"
#include "fuzz/FuzzCheck.h"
#include "persistence/CSVReader.h"
#include "persistence/Localization.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The table's own form: cells joined by "|", line breaks inside a cell written as backslash-n,
// one row per line.
std::string Write(const Rows& rows) {
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out.push_back('|');
            for (char c : row[i]) {
                if (c == '\n')
                    out += "\\n";
                else
                    out.push_back(c);
            }
        }
        out.push_back('\n');
    }
    return out;
}

std::size_t NonEmptyLinesFrom(const std::string& text, int startLine) {
    std::size_t count = 0, pos = 0;
    int index = 0;
    while (true) {
        std::size_t end = text.find('\n', pos);
        bool last = end == std::string::npos;
        if (last) end = text.size();
        if (index >= startLine && end > pos) ++count;
        if (last) break;
        pos = end + 1;
        ++index;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int startLine = size ? data[0] % 3 : 0;

    const Rows rows = CSVReader::ParseText(text, 0);
    FUZZ_CHECK(rows.size() == NonEmptyLinesFrom(text, 0), "one row per non-empty line");
    FUZZ_CHECK(CSVReader::ParseText(text, startLine).size() == NonEmptyLinesFrom(text, startLine),
               "one row per non-empty line from the start line on");
    for (const auto& row : rows) {
        FUZZ_CHECK(!row.empty(), "a row without cells");
        for (const auto& cell : row) FUZZ_CHECK(cell.find('|') == std::string::npos, "a cell holds a bar");
    }

    // Round trip through the table's own form.
    const std::string written = Write(rows);
    FUZZ_CHECK(CSVReader::ParseText(written, 0) == rows, "rows written back do not read back the same");

    // The lookup over these rows, in every column and one outside on each side.
    engine::classwide::ResetAll();
    Localization* loc = Localization::getInstance();
    loc->LoadRows(rows);
    FUZZ_CHECK(rows.empty() || loc->langs.size() == rows[0].size() - 1, "the header's languages");
    static const std::string kDefault = "\x01" "default";
    for (int column = -1; column <= Localization::LanguageCount; ++column) {
        loc->curIndex = column;
        for (std::size_t r = 1; r < rows.size() && r < 64; ++r) {
            const std::string& key = rows[r][0];
            // The first row of a key is the one in force.
            std::size_t first = 1;
            while (rows[first][0] != key) ++first;
            const auto& row = rows[first];
            std::string want = column >= 0 && static_cast<std::size_t>(column) + 1 < row.size()
                                   ? row[static_cast<std::size_t>(column) + 1]
                                   : kDefault;
            FUZZ_CHECK(Localization::getLocalString(key, kDefault) == want, "lookup of key \"" + key + "\"");
        }
        (void)loc->getCurFlag();
    }
    loc->curIndex = 0;
    const std::string missing = "\x02" "no such key" "\x02";
    bool present = false;
    for (std::size_t r = 1; r < rows.size(); ++r) present = present || rows[r][0] == missing;
    if (!present) FUZZ_CHECK(Localization::getLocalString(missing, kDefault) == kDefault, "a missing key answers the default");

    // Leave nothing allocated behind, so libFuzzer's leak check has nothing to chase.
    engine::classwide::ResetAll();
    engine::Debug::Clear();
    return 0;
}
