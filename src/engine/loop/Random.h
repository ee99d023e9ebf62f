#pragma once
// The one seeded random source of the game (xoshiro128**; the same seed gives the
// same numbers on every machine). Tests may inject their own source.
#include <cstdint>
#include <memory>

#include "engine/object/Math.h"

namespace engine {

/// A source of uniformly distributed 32-bit words.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t Next() = 0;
};

class Xoshiro128 final : public RandomSource {
public:
    explicit Xoshiro128(uint64_t seed);
    uint32_t Next() override;

private:
    uint32_t s[4];
};

class Random {
public:
    /// Seeds the default source (and drops an injected one).
    static void Seed(uint64_t seed);
    /// Replaces the source (null: back to a fresh default source seeded with 0).
    static void Inject(std::unique_ptr<RandomSource> source);

    /// A float in [min, max], both ends included (min when min >= max).
    static float Range(float min, float max);
    /// An integer in [min, max), the maximum excluded (min when min >= max).
    static int Range(int min, int max);
    /// A float in [0, 1], both ends included.
    static float Value();
    /// A point inside the unit circle (rejection sampling, so uniform).
    static Vec2 InsideUnitCircle();

private:
    static RandomSource& Source();
};

} // namespace engine
