// The JSON helpers: a parse that never throws, typed reads that refuse what does not fit, and
// quoting.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

TEST(Json, ParseNeverThrowsAndTypedReads) {
    EXPECT_FALSE(json::Parse("{oops").has_value());
    EXPECT_FALSE(json::Parse("").has_value());
    auto j = json::Parse(R"({"i": 5, "big": 5000000000, "f": 1.5, "s": "x", "b": true})");
    ASSERT_TRUE(j);
    int i = 0;
    EXPECT_TRUE(json::Get(*j, "i", i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(json::Get(*j, "big", i)) << "out of int32 range";
    EXPECT_FALSE(json::Get(*j, "s", i));
    EXPECT_FALSE(json::Get(*j, "f", i));
    float f = 0;
    EXPECT_TRUE(json::Get(*j, "i", f));
    std::string s;
    EXPECT_TRUE(json::Get(*j, "s", s));
    EXPECT_EQ(json::Quote("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
}
