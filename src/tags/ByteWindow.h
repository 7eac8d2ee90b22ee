#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tags/ByteSource.h"

namespace kelvor {

// Buffered reading of a ByteSource for the track reader: a read that falls outside the
// bytes held refills the window with one large read at that offset (4 KiB the first
// time, then 8 KiB, then larger up to 1 MiB), never more than the source holds from
// there. Once the reader knows where the bytes it needs end (planReadsTo), the next
// refill reads up to there instead, so a tag whose picture lies beyond the first read
// costs one more read of just the bytes after the picture. Bytes past the end of the
// source read as zero and cost nothing. Offsets count from 0. A source whose length
// cannot be had (negative) fails every read.
class ByteWindow {
  public:
    static constexpr std::size_t kMaxPeek = 64;

    explicit ByteWindow(ByteSource& source);
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    // The most a text read by appendHeld takes from the source: no real tag frame comes
    // near it, and a frame that claims more costs no more than this.
    static constexpr std::int64_t kTextCap = std::int64_t{16} << 20;

    std::int64_t length() const { return length_; }

    // The reader will need the bytes before `end` and, as far as it knows, none after
    // them but the last ones of the source: a refill at an offset before end reads to
    // end (to the end of the source when only a short stretch would be left between),
    // when that is no more than kLargestPlannedRead.
    void planReadsTo(std::int64_t end) { plannedEnd_ = end; }

    // The n bytes (n <= kMaxPeek) at offset, those past the end as zero. nullptr when
    // the offset is negative or the source fails. Valid until the next call.
    const std::uint8_t* peek(std::int64_t offset, std::size_t n);

    // Whether the n bytes at offset can be had without a read.
    bool holdsAlready(std::int64_t offset, std::size_t n) const { return holds(offset, n); }

    // The source's bytes from offset to the end of the window (at least one byte when
    // offset lies before the end; empty from the end on). nullopt when the offset is
    // negative or the source fails. Valid until the next call.
    std::optional<std::span<const std::uint8_t>> span(std::int64_t offset);

    // The offset of the first byte `value` at or after offset and before end, read a
    // window at a time; end when there is none (offset itself when it is not before
    // end). nullopt when the offset is negative or the source fails.
    std::optional<std::int64_t> find(std::uint8_t value, std::int64_t offset, std::int64_t end);

    // Appends to out the bytes of [offset, offset + min(n, kTextCap)) that lie before the
    // end of the source. False when the offset is negative or the source fails; throws
    // std::bad_alloc when out cannot grow.
    bool appendHeld(std::int64_t offset, std::int64_t n, std::string& out);

  private:
    static constexpr std::size_t kFirstRead = 4096;
    static constexpr std::size_t kLargestRead = std::size_t{1} << 20;
    static constexpr std::size_t kLargestPlannedRead = 16 * 1024;

    bool holds(std::int64_t offset, std::size_t n) const;
    bool fill(std::int64_t offset, std::size_t need);

    ByteSource& source_;
    std::int64_t length_;
    std::int64_t start_ = 0;
    std::size_t held_ = 0;  // bytes of the source in the window
    std::size_t nextRead_ = kFirstRead;
    std::int64_t plannedEnd_ = -1;
    std::uint8_t* data_ = nullptr;
    std::unique_ptr<std::uint8_t[]> large_;
    std::size_t largeSize_ = 0;
    // Holds every read up to the largest planned one, so a song needs no allocation.
    std::array<std::uint8_t, kLargestPlannedRead + kMaxPeek> small_;
};

}  // namespace kelvor
