// The random numbers: the seed override that makes runs reproducible, and the generator's numbers
// against the standard's.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

TEST(Random, SeedOverrideMakesRunsReproducible) {
    Rng::SetSeedOverride(42);
    Rng a;
    int a1 = a.Next(100), g1 = Random::Range(0, 1000);
    Rng::SetSeedOverride(42);
    Rng b;
    EXPECT_EQ(b.Next(100), a1);
    EXPECT_EQ(Random::Range(0, 1000), g1);
    Rng::SetSeedOverride(std::nullopt);
    for (int k = 0; k < 1000; ++k) {
        int v = b.Next(1, 3);
        ASSERT_TRUE(v == 1 || v == 2);
    }
    EXPECT_EQ(b.Next(5, 5), 5);
}

// Rng makes a fresh generator's state only as far as its first numbers need; the numbers must
// be the standard mt19937's all the same: before, across and after the point where the whole
// state is made, in generators copied at any point, and through each kind of draw. Its mark
// tells apart what it drew.
TEST(Random, GeneratorGivesTheStandardNumbersAndMarksItsDraws) {
    for (std::uint32_t seed : {0u, 1u, 5489u, 42u, 0x9e3779b9u, 0xffffffffu}) {
        Rng r(seed);
        std::mt19937 ref(seed);
        struct Copy {
            int at;
            Rng rng;
            std::mt19937 ref;
        };
        std::vector<Copy> copies;
        for (int i = 0; i < 1500; ++i) {
            if (i == 0 || i == 1 || i == 113 || i == 226 || i == 227 || i == 228 || i == 700) copies.push_back({i, r, ref});
            switch (i % 3) {
                case 0:
                    ASSERT_EQ(r.Next(), std::uniform_int_distribution<int>(0, 0x7ffffffe)(ref)) << "seed " << seed << ", draw " << i;
                    break;
                case 1:
                    ASSERT_EQ(r.Next(-7, 1000), std::uniform_int_distribution<int>(-7, 999)(ref)) << "seed " << seed << ", draw " << i;
                    break;
                default:
                    ASSERT_EQ(r.NextDouble(), std::uniform_real_distribution<double>(0.0, 1.0)(ref)) << "seed " << seed << ", draw " << i;
            }
        }
        for (auto& c : copies)
            for (int i = 0; i < 700; ++i)
                ASSERT_EQ(c.rng.Next(), std::uniform_int_distribution<int>(0, 0x7ffffffe)(c.ref))
                    << "seed " << seed << ", a copy made after " << c.at << " draws, its draw " << i;
    }
    Rng a(7), b(7);
    EXPECT_NE(a.mark(), b.mark()) << "two generators made apart";
    Rng c = a;
    EXPECT_EQ(c.mark(), a.mark());
    c.Next();
    EXPECT_NE(c.mark(), a.mark());
    a.Next();
    EXPECT_EQ(c.mark(), a.mark()) << "as many draws from the same start";
}
