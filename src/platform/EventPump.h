#pragma once

namespace kelvor {

// Lets long work on the one UI thread keep the window responsive.
class EventPump {
  public:
    virtual ~EventPump() = default;

    // A cheap question, asked before each unit of work: is user input waiting?
    virtual bool inputWaiting() = 0;
    // Lets the window handle every pending event.
    virtual void processEvents() = 0;
};

// A pump for code that runs without a window: nothing ever waits.
class NullEventPump final : public EventPump {
  public:
    bool inputWaiting() override { return false; }
    void processEvents() override {}
};

}  // namespace kelvor
