#pragma once

#include "platform/BusyPointer.h"

namespace kelvor::test {

// Counts how often the busy pointer was shown and put back.
class RecordingBusyPointer final : public BusyPointer {
  public:
    void begin() override { ++begins; }
    void end() override { ++ends; }
    int begins = 0;
    int ends = 0;
};

}  // namespace kelvor::test
