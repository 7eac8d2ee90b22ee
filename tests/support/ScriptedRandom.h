#pragma once

#include <cstddef>
#include <vector>

#include "platform/RandomSource.h"

namespace kelvor::test {

// Random numbers from a script, repeated from the start when it runs out; counts the
// reseeds.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<double> script) : script_(std::move(script)) {}
    void reseed() override { ++reseeds; }
    double next() override {
        const double u = script_.empty() ? 0.0 : script_[next_ % script_.size()];
        ++next_;
        return u;
    }
    int reseeds = 0;

  private:
    std::vector<double> script_;
    std::size_t next_ = 0;
};

}  // namespace kelvor::test
