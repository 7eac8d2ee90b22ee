#pragma once

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/Mp3Builder.h"
#include "tags/ByteSource.h"
#include "tags/IDTAG.h"

namespace kelvor::test {

// Failure messages show the whole record, field by field.
inline void PrintTo(const TrackInfo& info, std::ostream* os) {
    forEachField(info, [os](const char* name, const auto& value) {
        *os << "\n  " << name << " = ";
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            for (const char c : value) {
                const auto u = static_cast<unsigned char>(c);
                if (u < 0x20 || u >= 0x7F) {
                    static const char* hex = "0123456789ABCDEF";
                    *os << "\\x" << hex[u >> 4] << hex[u & 15];
                } else {
                    *os << c;
                }
            }
        } else {
            *os << +value;
        }
    });
}

// The record for bytes held in memory, with "." as the decimal separator.
inline TrackInfo readBytes(const Bytes& bytes) {
    MemoryByteSource source(bytes);
    return ReadTrackInfo(source, ".");
}

// A long source: the given first bytes, then zeros up to length.
class ZeroTailSource final : public ByteSource {
  public:
    ZeroTailSource(Bytes head, std::int64_t length) : head_(std::move(head)), length_(length) {}
    std::int64_t length() const override { return length_; }
    std::int64_t read(std::int64_t offset, std::size_t n, std::uint8_t* out) override {
        if (offset < 0) return -1;
        if (offset >= length_) return 0;
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(n), length_ - offset));
        for (std::size_t i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(offset) + i;
            out[i] = at < head_.size() ? head_[at] : 0;
        }
        return static_cast<std::int64_t>(count);
    }

  private:
    Bytes head_;
    std::int64_t length_;
};

// Memory bytes whose reads fail when they touch [failFrom, failTo); records every read.
class RecordingSource final : public ByteSource {
  public:
    explicit RecordingSource(Bytes bytes, std::int64_t failFrom = -1, std::int64_t failTo = -1)
        : memory_(std::move(bytes)), failFrom_(failFrom), failTo_(failTo) {}
    std::int64_t length() const override { return memory_.length(); }
    std::int64_t read(std::int64_t offset, std::size_t n, std::uint8_t* out) override {
        reads.emplace_back(offset, n);
        if (offset < failTo_ && offset + static_cast<std::int64_t>(n) > failFrom_) return -1;
        return memory_.read(offset, n, out);
    }

    std::vector<std::pair<std::int64_t, std::size_t>> reads;

  private:
    MemoryByteSource memory_;
    std::int64_t failFrom_;
    std::int64_t failTo_;
};

// The header fields of the CBR stream FF FB 90 64 (MPEG-1 Layer III, 128 kbit/s,
// 44100 Hz, joint stereo) decoded, for records that expect it.
inline void setCbr128Fields(TrackInfo& t) {
    t.Version = "1.0";
    t.Layer = "III";
    t.Protection = "Non";
    t.Bitrate = 128;
    t.SampleRate = 44100;
    t.Padding = "Non";
    t.PrivateBit = "Non";
    t.ChannelMode = "Joint St";
    t.ModeExtension = "Stereo : OFF - MS Stereo : ON";
    t.Copyrighted = "Non";
    t.OriginalBit = "Oui";
    t.Emphasis = "Sans";
}

}  // namespace kelvor::test
