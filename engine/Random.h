#pragma once
// Random numbers. `Random` is the global generator (as the engine's); `Rng` is a generator of
// its own, like the board's. Both can be seeded: the real game seeds from the clock, the tools
// with --seed through SetSeedOverride, which every Rng made afterwards follows.
#include <array>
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
    explicit Rng(std::uint32_t seed) : gen_(seed), origin_(++origins_) {}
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
    // The engine (the standard's mt19937), counting its draws. A fresh engine gives its first
    // 227 numbers from the seeded values they depend on, made as they are needed; the whole
    // state (624 seeded values, then all of them mixed at once) is made only when more are
    // drawn. The game makes a generator every second for one number, so that is most of the
    // cost saved; the numbers are the standard's either way.
    class Counted {
    public:
        using result_type = std::mt19937::result_type;
        static constexpr result_type min() { return std::mt19937::min(); }
        static constexpr result_type max() { return std::mt19937::max(); }
        explicit Counted(std::uint32_t seed) : seed_(seed) { x_[0] = seed; }
        result_type operator()() {
            ++draws;
            if (!engine_) {
                if (lazyGiven_ < kLazy) return Lazy();
                engine_.emplace(seed_);
                engine_->discard(lazyGiven_);
            }
            return (*engine_)();
        }
        std::uint64_t draws = 0;

    private:
        static constexpr std::uint32_t kLazy = 624 - 397;  // numbers needing no mixed value
        result_type Lazy() {
            const std::uint32_t k = lazyGiven_++;
            for (; known_ <= k + 397; ++known_) x_[known_] = 1812433253u * (x_[known_ - 1] ^ (x_[known_ - 1] >> 30)) + known_;
            const std::uint32_t y = (x_[k] & 0x80000000u) | (x_[k + 1] & 0x7fffffffu);
            std::uint32_t z = x_[k + 397] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
            z ^= z >> 11;
            z ^= (z << 7) & 0x9d2c5680u;
            z ^= (z << 15) & 0xefc60000u;
            z ^= z >> 18;
            return z;
        }
        std::uint32_t seed_;
        std::uint32_t lazyGiven_ = 0;  // numbers given from the seeded values
        std::uint32_t known_ = 1;      // seeded values made so far
        std::array<std::uint32_t, 624> x_;
        std::optional<std::mt19937> engine_;  // the whole state, once needed
    };
    Counted gen_;
    std::uint64_t origin_;
    static inline std::uint64_t origins_ = 0;
};

}  // namespace engine
