// The one rule by which every backend breaks a text into lines, measured here by a font whose
// every character is 10 pixels wide.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/TextLayout.h"

namespace {

float TenPerCharacter(const std::string& line) {
    float w = 0;
    // NextCodepoint moves i on, so the loop has no step of its own. Counting characters and not
    // bytes makes 合并相 30 wide although it has 9 bytes in UTF-8.
    for (std::size_t i = 0; i < line.size();) {
        engine::NextCodepoint(line, i);
        w += 10;
    }
    return w;
}

struct LinesCase {
    const char* name;
    std::string text;
    // Zero sets no limit: lines then end at the text's own newlines.
    float wrap;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name << ": \"" << c.text << "\" at " << c.wrap; }

// "Merge equal" is 11 characters, 110 pixels: too wide for 100, so "equal" starts a new line, but
// it fits 120. A line exactly as wide as the limit still fits, as 90 in 90 shows. Malformed bytes
// give one U+FFFD apiece, so the cut-off E4 BD gives two.
const LinesCase kCases[] = {
    {"AtSpacesBeforeTheWordThatOverflows", "Merge equal blocks", 100, {"Merge", "equal", "blocks"}},
    {"AsManyWordsAsFit", "Merge equal blocks", 120, {"Merge equal", "blocks"}},
    // The candidate line is measured without the blanks that would end it.
    {"TrailingBlankNotMeasured", "abcd efgh more", 90, {"abcd efgh", "more"}},
    {"AWordLongerThanTheLineStandsAlone", "a extraordinarily b", 50, {"a", "extraordinarily", "b"}},
    {"BetweenAnyTwoCjkCharacters", "合并相同的方块", 30, {"合并相", "同的方", "块"}},
    {"CjkAndAWordOfDigits", "得到2048分", 40, {"得到", "2048", "分"}},
    {"NoWidthOnlyAtLineBreaks", "one  two   \nthree", 0, {"one  two", "three"}},
    {"EmptyLinesKept", "a\n\nb", 0, {"a", "", "b"}},
    {"ReturnsDroppedTabsAsSpaces", "DAY\r\n1\tx", 0, {"DAY", "1 x"}},
    {"IdeographicSpaceTrimmed", "你好\u3000", 0, {"你好"}},
    {"MalformedBytesAsReplacement", "a\xFF" "b\xE4\xBD", 0, {"a\uFFFDb\uFFFD\uFFFD"}},
    {"Empty", "", 100, {""}},
};

class BreakLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(BreakLines, BreaksByTheRule) {
    const LinesCase& c = GetParam();
    EXPECT_EQ(engine::BreakLines(c.text, c.wrap, TenPerCharacter), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, BreakLines, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LinesCase>& i) { return std::string(i.param.name); });

}  // namespace
