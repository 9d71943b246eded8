#pragma once
// The process-wide pseudo-random generator with the seed-and-draw semantics of
// the C run-time's srand/rand: a fixed seed gives a fixed sequence of values
// from 0 to 32767.
//
// The scrambler reseeds it on every call and texts scrambled by one program
// must unscramble in another, so the algorithm is fixed here rather than left
// to the C library (glibc's rand() has another range and sequence):
//
//   state = seed                          (on Seed; the state before any seed is 1)
//   state = state * 22695477 + 1 mod 2^32 (on each draw)
//   draw  = (state >> 16) & 0x7FFF
//
// Tests can register a generator of their own to inject draws.

#include <cstdint>

namespace platform {

inline constexpr int kRandomMax = 32767;

class RandomGenerator {
public:
    virtual ~RandomGenerator() = default;
    virtual void Seed(uint32_t seed) = 0;
    // A value from 0 to kRandomMax.
    virtual int Next() = 0;
};

// The generator of the formula above.
class LinearCongruentialGenerator : public RandomGenerator {
public:
    void Seed(uint32_t seed) override { state_ = seed; }
    int Next() override {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    uint32_t state_ = 1;
};

// Registers a generator (not owned); null restores the process's own one.
// Returns the generator registered before, null when that was the own one.
RandomGenerator* SetRandomGenerator(RandomGenerator* generator);

void SeedRandom(uint32_t seed);
int NextRandom();

} // namespace platform
