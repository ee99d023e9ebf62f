/*
 * Holds one replaceable source of 32-bit words and shapes its output into floats, integers and
 * points. Every draw goes through Source, so the sequence depends on the seed and on the order and
 * number of draws.
 */
#include "engine/loop/Random.h"

namespace engine {

namespace {
// k must lie between 1 and 31, as a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::unique_ptr<RandomSource>& Holder() {
    static std::unique_ptr<RandomSource> source = std::make_unique<Xoshiro128>(0);
    return source;
}
} // namespace

Xoshiro128::Xoshiro128(uint64_t seed) {
    uint64_t state = seed;
    // SplitMix64 maps different states to different outputs, so a and b cannot both be zero. An
    // all-zero state would make Next return zero forever.
    const uint64_t a = SplitMix64(state), b = SplitMix64(state);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t Xoshiro128::Next() {
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

void Random::Seed(uint64_t seed) { Holder() = std::make_unique<Xoshiro128>(seed); }

void Random::Inject(std::unique_ptr<RandomSource> source) {
    Holder() = source ? std::move(source) : std::make_unique<Xoshiro128>(0);
}

RandomSource& Random::Source() { return *Holder(); }

float Random::Value() {
    // 24 bits over 2^24 - 1 steps: both 0 and 1 can come out, every step exact in a float.
    return static_cast<float>(Source().Next() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) {
    if (!(min < max)) return min;
    const float v = min + (max - min) * Value();
    // Rounding in the line above can land just past max.
    return v > max ? max : v;
}

int Random::Range(int min, int max) {
    if (min >= max) return min;
    // Widened first, because max - min can overflow an int: the full int range gives a span of
    // 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps it unbiased for spans that do not divide 2^32.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = Source().Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        // Braces evaluate left to right, so x is drawn before y with any compiler. Points in the
        // corners of the square are thrown away.
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrLength() <= 1.0f) return p;
    }
}

} // namespace engine
