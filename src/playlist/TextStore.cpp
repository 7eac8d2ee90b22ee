#include "playlist/TextStore.h"

namespace kelvor {

namespace {

// Texts go into blocks of this size; a text above a quarter of it gets a block of its own.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// The store is copied afresh once its dead texts outweigh its live ones by this much.
constexpr std::size_t kTolerableGarbage = std::size_t{1} << 20;

}  // namespace

char* TextStore::allocate(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    used_ += bytes;
    if (bytes > room_) {
        // Left uninitialised, so a block's pages are touched only as texts fill it.
        if (bytes > kBlockBytes / 4) {
            blocks_.emplace_back(new char[bytes]);
            return blocks_.back().get();
        }
        blocks_.emplace_back(new char[kBlockBytes]);
        free_ = blocks_.back().get();
        room_ = kBlockBytes;
    }
    char* at = free_;
    free_ += bytes;
    room_ -= bytes;
    return at;
}

bool TextStore::wasteful() const {
    return garbage_ > kTolerableGarbage && garbage_ > used_ - garbage_;
}

void TextStore::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    free_ = nullptr;
    room_ = used_ = garbage_ = 0;
}

}  // namespace kelvor
