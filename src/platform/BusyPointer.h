#pragma once

namespace kelvor {

// The busy mouse pointer over the whole window.
class BusyPointer {
  public:
    virtual ~BusyPointer() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
};

class NullBusyPointer final : public BusyPointer {
  public:
    void begin() override {}
    void end() override {}
};

// Shows the busy pointer for as long as it lives, so every way out of a long command
// puts the normal pointer back.
class BusyScope {
  public:
    explicit BusyScope(BusyPointer& pointer) : pointer_(pointer) { pointer_.begin(); }
    ~BusyScope() { pointer_.end(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    BusyPointer& pointer_;
};

}  // namespace kelvor
