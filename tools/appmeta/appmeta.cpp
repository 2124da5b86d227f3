// appmeta TABLE TEMPLATE OUTPUT: the desktop entry or the AppStream file in every language of the
// game's language table.
//
// A line of TEMPLATE that holds "@tr:KEY@" stands for one line per language: the table's English
// text of KEY first, untagged, then one for each other column whose text differs from it, tagged
// with the column's locale (fr, de, ..., zh_CN for zh-Hans, zh_TW for zh-Hant). OUTPUT's kind
// decides how a line is tagged and written:
//   *.desktop  "Comment=@tr:txtAppSummary@"        -> Comment=..., Comment[fr]=...
//   *.xml      "<p>@tr:txtAppAbout@</p>"           -> <p>...</p>, <p xml:lang="fr">...</p>
// Other lines are copied as they stand. The table is read by the game's own reader, and a line
// break in a text is joined the way the game breaks lines (nothing between two CJK characters,
// a blank elsewhere). A key missing from the table is an error, so a desktop text never goes
// out untranslated by mistake.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TextLayout.h"
#include "persistence/CSVReader.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// The locale a desktop and AppStream name a column of the table by.
std::string Locale(const std::string& column) {
    if (column == "zh-Hans") return "zh_CN";
    if (column == "zh-Hant") return "zh_TW";
    return column;
}

// A text on one line: each line break becomes a blank, or nothing between two characters a
// line may break between without one.
std::string OneLine(const std::string& text) {
    std::string out;
    char32_t before = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t at = i;
        char32_t c = engine::NextCodepoint(text, i);
        if (c == U'\n') {
            std::size_t j = i;
            char32_t after = j < text.size() ? engine::NextCodepoint(text, j) : 0;
            if (!(engine::BreaksAnywhere(before) && engine::BreaksAnywhere(after))) out += ' ';
            continue;
        }
        out.append(text, at, i - at);
        before = c;
    }
    return out;
}

std::string EscapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

struct Table {
    std::vector<std::string> columns;                         // "en", "fr", ...
    std::map<std::string, std::vector<std::string>> texts;  // key -> one text per column
};

bool LoadTable(const std::string& path, Table& table, std::string& error) {
    std::string text;
    if (!ReadFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    auto rows = CSVReader::ParseText(text, 0);
    if (rows.empty() || rows[0].size() < 2) {
        error = path + " has no header";
        return false;
    }
    table.columns.assign(rows[0].begin() + 1, rows[0].end());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string> cells(rows[r].begin() + 1, rows[r].end());
        cells.resize(table.columns.size());
        table.texts.emplace(rows[r][0], std::move(cells));
    }
    if (table.columns.empty() || table.columns[0] != "en") {
        error = path + ": the first language column is not English";
        return false;
    }
    return true;
}

// The lines a template line holding "@tr:KEY@" stands for; false with a message when KEY has
// no row or no English text.
bool Expand(const std::string& line, const Table& table, bool desktop, std::vector<std::string>& out,
            std::string& error) {
    std::size_t at = line.find("@tr:");
    std::size_t end = line.find('@', at + 4);
    if (end == std::string::npos) {
        error = "an unclosed @tr: in \"" + line + "\"";
        return false;
    }
    const std::string key = line.substr(at + 4, end - at - 4);
    auto row = table.texts.find(key);
    if (row == table.texts.end() || row->second[0].empty()) {
        error = "the language table has no text for " + key;
        return false;
    }
    const std::string head = line.substr(0, at), tail = line.substr(end + 1);
    // Where the tag goes: after the key of a desktop entry line, after the element's name in XML.
    std::size_t tagAt = std::string::npos;
    if (desktop) {
        tagAt = head.find('=');
    } else {
        std::size_t open = head.rfind('<');
        if (open != std::string::npos) tagAt = head.find_first_of(" >", open);
    }
    if (tagAt == std::string::npos) {
        error = "no key or element before @tr:" + key + " in \"" + line + "\"";
        return false;
    }
    const std::string& english = row->second[0];
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const std::string& text = row->second[c];
        if (c > 0 && (text.empty() || text == english)) continue;
        std::string value = OneLine(text);
        if (!desktop) value = EscapeXml(value);
        std::string tagged = head;
        if (c > 0) {
            const std::string locale = Locale(table.columns[c]);
            tagged.insert(tagAt, desktop ? "[" + locale + "]" : " xml:lang=\"" + locale + "\"");
        }
        out.push_back(tagged + value + tail);
    }
    return true;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: appmeta TABLE TEMPLATE OUTPUT (OUTPUT a .desktop or .xml file)\n");
        return 2;
    }
    const std::string output = argv[3];
    const bool desktop = EndsWith(output, ".desktop");
    if (!desktop && !EndsWith(output, ".xml")) {
        std::fprintf(stderr, "appmeta: %s is neither a .desktop nor an .xml file\n", output.c_str());
        return 2;
    }
    Table table;
    std::string error, source;
    if (!LoadTable(argv[1], table, error)) {
        std::fprintf(stderr, "appmeta: %s\n", error.c_str());
        return 1;
    }
    if (!ReadFile(argv[2], source)) {
        std::fprintf(stderr, "appmeta: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);) {
        if (line.find("@tr:") == std::string::npos) {
            lines.push_back(line);
        } else if (!Expand(line, table, desktop, lines, error)) {
            std::fprintf(stderr, "appmeta: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
    }
    // Written beside and renamed over, so a failed run leaves no half file for the install.
    const std::string tmp = output + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        if (!out.flush()) {
            std::fprintf(stderr, "appmeta: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "appmeta: cannot write %s\n", output.c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
