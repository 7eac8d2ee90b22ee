#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/BusyPointer.h"
#include "platform/EventPump.h"

namespace kelvor::test {

// An event pump that says input is waiting while `waiting` is set, counts what it is
// asked, and runs `handler` where the window would process events, with the number
// of that processEvents call (from 1), so a test can act as a handler mid-work.
class ScriptedPump final : public EventPump {
  public:
    bool inputWaiting() override {
        ++questions;
        return waiting;
    }
    void processEvents() override {
        ++processed;
        if (handler) handler(processed);
    }

    bool waiting = true;
    int questions = 0;
    int processed = 0;
    std::function<void(int call)> handler;
};

// Counts how often the busy pointer was shown and put back.
class CountingBusy final : public BusyPointer {
  public:
    void begin() override { ++begins; }
    void end() override { ++ends; }
    int shown() const { return begins - ends; }

    int begins = 0;
    int ends = 0;
};

// What a command of the command line gave: its exit code and both streams.
template <class Code = int>
struct CliOutcome {
    Code code;
    std::string out;
    std::string err;
};

// Runs `command(out, err)` over string streams.
template <class Command>
auto captureCli(Command&& command) {
    std::ostringstream out, err;
    auto code = command(out, err);
    return CliOutcome<decltype(code)>{code, out.str(), err.str()};
}

}  // namespace kelvor::test
