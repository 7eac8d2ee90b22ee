/*
 * Draws doubles in [0, 1) from a seeded engine and maps such a number to an item index.
 */
#include "platform/RandomSource.h"

#include <chrono>
#include <cmath>

namespace kelvor {

std::int64_t drawIndex(std::int64_t n, double u) {
    if (n <= 0) return 0;
    const double scaled = std::floor(static_cast<double>(n) * u);
    if (!(scaled >= 0)) return 0;  // NaN too
    // With n = 5, u = 0.5 gives 2, while u = 1.0 gives 5 and is pulled back to 4.
    if (scaled >= static_cast<double>(n)) return n - 1;
    return static_cast<std::int64_t>(scaled);
}

namespace {
std::uint64_t clockSeed() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
}  // namespace

// engine_ is seeded from seed_, so seed_ must stay declared before it: members are initialised in
// declaration order.
MersenneRandom::MersenneRandom() : fixed_(false), seed_(clockSeed()), engine_(seed_) {}

MersenneRandom::MersenneRandom(std::uint64_t seed) : fixed_(true), seed_(seed), engine_(seed) {}

void MersenneRandom::reseed() {
    if (!fixed_)
        seed_ = clockSeed();
    engine_.seed(seed_);
}

double MersenneRandom::next() {
    // 53 random bits give every double in [0, 1) on an even grid.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace kelvor
