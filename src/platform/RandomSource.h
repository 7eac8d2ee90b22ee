#pragma once

#include <cstdint>
#include <random>

namespace kelvor {

// Uniform numbers in [0, 1), reseeded from the clock before each draw or shake.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void reseed() = 0;
    virtual double next() = 0;
};

// The index one uniform number u in [0, 1) picks from n items: the whole part of n
// times u, kept within 0 .. n - 1 whatever u the source gave.
std::int64_t drawIndex(std::int64_t n, double u);

// A 64-bit Mersenne Twister. With a fixed seed, reseed() restarts the same sequence,
// so tests get repeatable draws.
class MersenneRandom final : public RandomSource {
  public:
    MersenneRandom();                             // seeded from the clock
    explicit MersenneRandom(std::uint64_t seed);  // fixed seed

    void reseed() override;
    double next() override;

  private:
    bool fixed_;
    std::uint64_t seed_;
    std::mt19937_64 engine_;
};

}  // namespace kelvor
