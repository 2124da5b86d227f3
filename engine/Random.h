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
    explicit Rng(std::uint32_t seed) : gen_{std::mt19937(seed)}, origin_(++origins_) {}
    // Uniform in [0, 2^31 - 1).
    int Next();
    int Next(int maxExclusive);
    int Next(int min, int maxExclusive);
    double NextDouble();
    // Every Rng made while an override is set is seeded from it (and a counter, so that two
    // generators differ yet the run is reproducible).
    static void SetSeedOverride(std::optional<std::uint32_t> seed);
    static std::optional<std::uint32_t> SeedOverride();

    // Where a generator stands, cheap to take and compare: the generator it was made as (copies
    // keep it) and how many raw numbers it has drawn since. Equal marks mean the same state, so
    // a tool can tell whether a generator was used without copying it.
    struct Mark {
        std::uint64_t origin = 0;
        std::uint64_t draws = 0;
        bool operator==(const Mark&) const = default;
    };
    Mark mark() const { return {origin_, gen_.draws}; }

private:
    // The engine, counting its draws.
    struct Counted {
        using result_type = std::mt19937::result_type;
        static constexpr result_type min() { return std::mt19937::min(); }
        static constexpr result_type max() { return std::mt19937::max(); }
        result_type operator()() {
            ++draws;
            return engine();
        }
        std::mt19937 engine;
        std::uint64_t draws = 0;
    };
    Counted gen_;
    std::uint64_t origin_;
    static inline std::uint64_t origins_ = 0;
};

}  // namespace engine
