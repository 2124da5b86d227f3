/*
 * Decodes UTF-8 and breaks it greedily into lines. BreakLines re-encodes each character into the
 * current unit, and at each newline and at the end of the text it packs the gathered units into
 * lines, measuring with the caller's width function.
 */
#include "engine/TextLayout.h"

namespace engine {

char32_t NextCodepoint(const std::string& s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The high bits of the first byte give the length: 0xE3 >> 4 is 14, so three bytes. A stray
    // continuation byte gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        // Only the first byte is skipped, so good characters after a broken sequence survive: E3
        // 41 42 reads as U+FFFD, A, B.
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E3 80 80 goes from 3 to 0xC0 to 0x3000.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += len;
    return cp;
}

bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

namespace {

bool Blank(char32_t c) { return c == ' ' || c == 0x3000; }

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// `s` without its trailing blanks (spaces and ideographic spaces).
std::string Trimmed(std::string s) {
    // Loops because the two kinds of blank may be mixed at the end of a line.
    for (;;) {
        if (!s.empty() && s.back() == ' ') {
            s.pop_back();
        } else if (s.size() >= 3 && s.compare(s.size() - 3, 3, "\xE3\x80\x80") == 0) {
            s.resize(s.size() - 3);
        } else {
            return s;
        }
    }
}

}  // namespace

std::vector<std::string> BreakLines(const std::string& utf8, float wrapWidth,
                                    const std::function<float(const std::string& line)>& width) {
    struct Unit {
        std::string text;
        bool endsInBlank = false;
        bool closed = false;  // a CJK character: what follows starts a new unit
    };
    std::vector<std::string> lines;
    std::vector<Unit> units;
    auto endParagraph = [&]() {
        std::string line;
        for (const Unit& u : units) {
            // Measured without trailing blanks, so a space at the edge forces no break. With one
            // unit of width per character and a wrap of 5, "ab " and "cd " share a line (5), while
            // adding "ef" would make 8 and starts the next. The check for an empty line lets an
            // overlong unit stand alone instead of leaving an empty line before it.
            if (wrapWidth > 0 && !line.empty() && width(Trimmed(line + u.text)) > wrapWidth) {
                lines.push_back(Trimmed(std::move(line)));
                line.clear();
            }
            line += u.text;
        }
        // Runs even with no units, so a blank paragraph, an empty text or a final newline yields
        // an empty line.
        lines.push_back(Trimmed(std::move(line)));
        units.clear();
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n') {
            endParagraph();
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        // Must come before BreaksAnywhere, whose range includes the ideographic space 0x3000.
        if (Blank(cp)) {
            if (units.empty()) units.push_back({});
            Append(units.back().text, cp);
            units.back().endsInBlank = true;
        } else if (BreaksAnywhere(cp)) {
            units.push_back({});
            Append(units.back().text, cp);
            units.back().closed = true;
        } else {
            if (units.empty() || units.back().endsInBlank || units.back().closed) units.push_back({});
            Append(units.back().text, cp);
        }
    }
    endParagraph();
    return lines;
}

}  // namespace engine
