#pragma once
// Random numbers. `Random` is the global generator (as the engine's); `Rng` is a generator of
// its own, like the board's. Both can be seeded: the real game seeds from the clock, the tools
// with --seed through SetSeedOverride, which every Rng made afterwards follows.
#include <cstdint>
#include <optional>
#include <random>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Uniform in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Uniform in [min, max].
    static float Range(float min, float max);
    static float value();
    static std::mt19937& Engine();
};

class Rng {
public:
    Rng();  // from the clock, or from the override when one is set
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    // Uniform in [0, 2^31 - 1).
    int Next();
    int Next(int maxExclusive);
    int Next(int min, int maxExclusive);
    double NextDouble();
    // Every Rng made while an override is set is seeded from it (and a counter, so that two
    // generators differ yet the run is reproducible).
    static void SetSeedOverride(std::optional<std::uint32_t> seed);
    static std::optional<std::uint32_t> SeedOverride();

private:
    std::mt19937 gen_;
};

}  // namespace engine
