#pragma once
// How a text is broken into lines, the one rule every backend draws texts by: a line ends at
// each '\n', and, given a width, before the unit that would take the line past it. A unit is a
// word with the blanks after it, or a single CJK character (between two of which a line may
// break without a space). A word longer than the line stands on a line of its own and overflows
// it, as a label does rather than lose its shape. Lines are given without their trailing blanks.
//
// The backend measures: `width` is the width of a line's text as its fonts draw it.
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Decodes one UTF-8 character at `i` (advancing it); malformed bytes read as U+FFFD.
char32_t NextCodepoint(const std::string& s, std::size_t& i);

// Characters between which a line may break without a space: CJK ideographs, kana, CJK
// punctuation and full-width forms.
bool BreaksAnywhere(char32_t c);

// The lines of `utf8` (valid UTF-8, malformed bytes as U+FFFD; '\r' dropped, tabs as spaces).
// `wrapWidth` <= 0 breaks only at '\n'.
std::vector<std::string> BreakLines(const std::string& utf8, float wrapWidth,
                                    const std::function<float(const std::string& line)>& width);

}  // namespace engine
