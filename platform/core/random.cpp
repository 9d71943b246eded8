/*
 * Routes seeding and drawing to the registered generator when one is set. Otherwise it uses a
 * function-local LinearCongruentialGenerator created on first use.
 */
#include "platform/core/random.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<RandomGenerator*> registered{nullptr};

RandomGenerator& Current() {
    static LinearCongruentialGenerator own;
    RandomGenerator* g = registered.load();
    return g ? *g : own;
}

} // namespace

RandomGenerator* SetRandomGenerator(RandomGenerator* generator) {
    return registered.exchange(generator);
}

void SeedRandom(uint32_t seed) { Current().Seed(seed); }
int NextRandom() { return Current().Next(); }

} // namespace platform
