#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace kelvor {

// Room for texts in large blocks, for a table that keeps many short texts: a text never
// moves, and its bytes count as garbage once released, until the owner copies the live
// ones into a new store (when wasteful() says so) and drops this one.
class TextStore {
  public:
    // Room for `bytes` bytes, left uninitialised; nullptr for none.
    char* allocate(std::size_t bytes);
    void release(std::size_t bytes) { garbage_ += bytes; }
    // The dead texts outweigh the live ones, and by enough to be worth a copy.
    bool wasteful() const;
    std::size_t garbage() const { return garbage_; }
    void clear();

  private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
    std::size_t used_ = 0;
    std::size_t garbage_ = 0;
};

}  // namespace kelvor
