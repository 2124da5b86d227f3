#include "engine/Random.h"

#include <chrono>

namespace engine {

namespace {
std::optional<std::uint32_t> gOverride;
std::uint32_t gCounter = 0;
std::uint32_t ClockSeed() {
    return static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
}  // namespace

namespace {
// The game seeds the global generator again every second and draws from it seldom: a seed is
// applied when a number is next asked for (seeding costs as much as hundreds of draws).
std::optional<std::uint32_t> gPendingSeed;
}  // namespace

std::mt19937& Random::Engine() {
    static std::mt19937 gen(gOverride ? *gOverride : ClockSeed());
    if (gPendingSeed) {
        gen.seed(*gPendingSeed);
        gPendingSeed.reset();
    }
    return gen;
}
void Random::InitState(std::uint32_t seed) { gPendingSeed = seed; }
int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Engine());
}
float Random::Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(Engine());
}
float Random::value() { return Range(0.0f, 1.0f); }

Rng::Rng() : gen_(gOverride ? *gOverride + 7919u * ++gCounter : ClockSeed()), origin_(++origins_) {}
int Rng::Next() { return std::uniform_int_distribution<int>(0, 0x7ffffffe)(gen_); }
int Rng::Next(int maxExclusive) { return Next(0, maxExclusive); }
int Rng::Next(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
}
double Rng::NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
void Rng::SetSeedOverride(std::optional<std::uint32_t> seed) {
    gOverride = seed;
    gCounter = 0;
    if (seed) Random::InitState(*seed);
}
std::optional<std::uint32_t> Rng::SeedOverride() { return gOverride; }

}  // namespace engine
