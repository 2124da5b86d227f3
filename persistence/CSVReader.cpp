/*
 * Splits bar-separated text into rows of cells, reading it from a resource or taking it from
 * memory. ReadCSVData loads the text and hands it to ParseText, which cuts lines, then cells, and
 * converts line-break escapes last.
 */
#include "persistence/CSVReader.h"

#include "engine/Platform.h"
#include "engine/Resources.h"

namespace {

std::string ReplaceBackslashN(const std::string& cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // The bound check leaves a backslash that ends the cell as it is.
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(cell[i]);
        }
    }
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> CSVReader::ParseText(const std::string& text, int startLine) {
    std::vector<std::vector<std::string>> rows;
    std::size_t pos = 0;
    int index = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // Skipped empty lines still advance `index`, so startLine counts lines of the text, not
        // rows.
        if (index >= startLine && !line.empty()) {
            std::vector<std::string> cells;
            std::size_t c = 0;
            while (true) {
                std::size_t bar = line.find('|', c);
                if (bar == std::string::npos) {
                    // The rest after the last bar is a cell even when empty: "a||b|" gives "a",
                    // "", "b" and "".
                    cells.push_back(ReplaceBackslashN(line.substr(c)));
                    break;
                }
                cells.push_back(ReplaceBackslashN(line.substr(c, bar - c)));
                c = bar + 1;
            }
            rows.push_back(std::move(cells));
        }
        ++index;
        if (end == text.size()) break;
        pos = end + 1;
    }
    return rows;
}

std::vector<std::vector<std::string>> CSVReader::ReadCSVData(const std::string& resPath, int startLine) {
    auto text = engine::Resources::ReadText(resPath);
    if (!text) {
        engine::Debug::Log("table: cannot read " + engine::Resources::PathOf(resPath));
        return {};
    }
    return ParseText(*text, startLine);
}
