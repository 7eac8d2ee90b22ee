#include "tags/ByteWindow.h"

#include <algorithm>
#include <cstring>

namespace kelvor {

namespace {

constexpr std::array<std::uint8_t, ByteWindow::kMaxPeek> kZeros{};

}  // namespace

ByteWindow::ByteWindow(ByteSource& source) : source_(source), length_(source.length()) {}

bool ByteWindow::holds(std::int64_t offset, std::size_t n) const {
    if (data_ == nullptr || offset < start_) return false;
    const std::int64_t end = start_ + static_cast<std::int64_t>(held_);
    if (offset + static_cast<std::int64_t>(n) <= end) return true;
    // A window that reaches the end of the source is followed by kMaxPeek zeros.
    return end == length_ && offset <= end;
}

bool ByteWindow::fill(std::int64_t offset, std::size_t need) {
    const auto left = static_cast<std::uint64_t>(length_ - offset);
    std::size_t want = 0;
    if (offset < plannedEnd_ &&
        static_cast<std::uint64_t>(plannedEnd_ - offset) <= kLargestPlannedRead) {
        // To the planned end, or to the end of the source when the bytes left after the
        // planned end would cost a read of their own for less than a first read.
        std::uint64_t planned = static_cast<std::uint64_t>(plannedEnd_ - offset);
        if (left <= kLargestPlannedRead && left - std::min(left, planned) <= kFirstRead)
            planned = left;
        want = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max<std::uint64_t>(need, planned), left));
        plannedEnd_ = -1;  // one planned read; later ones grow as below
    } else {
        want = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(need, nextRead_), left));
        // 4 KiB, then 8 KiB (enough for the frames after a large picture and the frame
        // header), then growing for a long search.
        nextRead_ =
            nextRead_ == kFirstRead ? 2 * kFirstRead : std::min(nextRead_ * 4, kLargestRead);
    }

    std::uint8_t* buffer = small_.data();
    if (want > kLargestPlannedRead) {
        if (largeSize_ < want) {
            large_.reset();
            large_ = std::make_unique_for_overwrite<std::uint8_t[]>(want + kMaxPeek);
            largeSize_ = want;
        }
        buffer = large_.get();
    }
    data_ = nullptr;
    const std::int64_t got = source_.read(offset, want, buffer);
    if (got < 0) return false;
    // A file that shrank since it was opened reads as zeros where its bytes went.
    std::memset(buffer + got, 0, want - static_cast<std::size_t>(got) + kMaxPeek);
    data_ = buffer;
    start_ = offset;
    held_ = want;
    return true;
}

const std::uint8_t* ByteWindow::peek(std::int64_t offset, std::size_t n) {
    if (length_ < 0 || offset < 0 || n > kMaxPeek) return nullptr;
    if (offset >= length_) return kZeros.data();
    if (!holds(offset, n) && !fill(offset, n)) return nullptr;
    return data_ + (offset - start_);
}

std::optional<std::span<const std::uint8_t>> ByteWindow::span(std::int64_t offset) {
    if (length_ < 0 || offset < 0) return std::nullopt;
    if (offset >= length_) return std::span<const std::uint8_t>{};
    if (!holds(offset, 1) && !fill(offset, 1)) return std::nullopt;
    const std::int64_t end = start_ + static_cast<std::int64_t>(held_);
    return std::span<const std::uint8_t>(data_ + (offset - start_),
                                         static_cast<std::size_t>(end - offset));
}

std::optional<std::int64_t> ByteWindow::find(std::uint8_t value, std::int64_t offset,
                                             std::int64_t end) {
    while (offset < end) {
        const auto run = span(offset);
        if (!run) return std::nullopt;
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(run->size()), end - offset));
        if (const void* hit = std::memchr(run->data(), value, count))
            return offset + (static_cast<const std::uint8_t*>(hit) - run->data());
        offset += static_cast<std::int64_t>(count);
    }
    return offset;
}

bool ByteWindow::appendHeld(std::int64_t offset, std::int64_t n, std::string& out) {
    if (length_ < 0 || offset < 0) return false;
    if (n <= 0 || offset >= length_) return true;
    const std::int64_t count = std::min({n, length_ - offset, kTextCap});
    const auto size = static_cast<std::size_t>(count);
    if (!holds(offset, size)) {
        if (size <= kLargestRead) {
            if (!fill(offset, size)) return false;
        } else {
            // Too large for the window: straight into the text.
            const std::size_t before = out.size();
            out.resize(before + size);
            const std::int64_t got =
                source_.read(offset, size, reinterpret_cast<std::uint8_t*>(out.data() + before));
            if (got < 0) {
                out.resize(before);
                return false;
            }
            std::fill(out.begin() + before + got, out.end(), '\0');
            return true;
        }
    }
    out.append(reinterpret_cast<const char*>(data_ + (offset - start_)), size);
    return true;
}

}  // namespace kelvor
