/*
 * Three stages fill one TrackInfo in a fixed order: tag frames from the front, then the audio
 * header, then the 128-byte trailer at the end. The tag stage returns the position where it
 * stopped, and the header search starts there, so a mistake in stepping over frames shows up in
 * HeaderPos too. The trailer depends only on the file's length. Each stage sets its Has flag as
 * its last act, so an early return leaves the flag unset but keeps the fields already stored.
 */
#pragma once

// The track reader's three stages written a second time, as plainly as they can be:
// the whole file in memory, one byte at a time by position (counting from 1), bytes
// past the end read as zero, a frame's text no longer than the reader's cap. No
// buffering and no short cuts, so a test can hold the real reader, with its window of
// reads, against it on any bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "support/Mp3Builder.h"
#include "tags/ByteWindow.h"
#include "tags/FormatHelpers.h"
#include "tags/IntMath.h"
#include "tags/KeptText.h"
#include "tags/MpegHeader.h"
#include "tags/TrackInfo.h"

namespace kelvor::test {

class LiteralReader {
  public:
    explicit LiteralReader(const Bytes& bytes)
        : bytes_(bytes), L_(static_cast<std::int64_t>(bytes.size())) {}

    TrackInfo read() {
        TrackInfo info;
        const std::int64_t scan = tagStage(info);
        headerStage(scan, info);
        trailerStage(info);
        return info;
    }

  private:
    // Positions below 1 read as zero as well as those past the end, so callers need no bounds
    // checks.
    std::uint8_t at(std::int64_t pos) const {
        return pos >= 1 && pos <= L_ ? bytes_[static_cast<std::size_t>(pos - 1)] : 0;
    }
    std::string text(std::int64_t pos, std::int64_t n) const {
        std::string out;
        for (std::int64_t i = 0; i < n; ++i) out += static_cast<char>(at(pos + i));
        return out;
    }

    // Returns 0 when no version 3 tag starts the file, otherwise the position where the scan
    // stopped, whether it ended well or not.
    std::int64_t tagStage(TrackInfo& info) const {
        if (text(1, 3) != "ID3" || at(4) != 3) return 0;
        // Seven bits count in each size byte: 00 00 20 00 gives 0x20 << 7 = 4096.
        const std::int64_t S = (std::int64_t{at(7) & 0x7F} << 21) | ((at(8) & 0x7F) << 14) |
                               ((at(9) & 0x7F) << 7) | (at(10) & 0x7F);
        std::int64_t p = 11;
        while (p < S) {
            if (p > L_) {
                // Past the end every slot is ten zero bytes: padding, stepped over ten
                // bytes at a time (done in one step, the loop would take millions).
                p += (S - p + 9) / 10 * 10;
                // This lands where single steps would: with S = 1000 and p = 11 the step is 998 /
                // 10 * 10 = 990, giving 1001. Leaving by break still reaches HasV2.
                break;
            }
            const std::string id = text(p, 4);
            // Tested before p moves and before the padding check, so the scan stops at the start
            // of the slot, even one with a zero id. The header search then sees the frame's own
            // size bytes.
            if (at(p + 4) >= 0x80) return p;
            const std::int64_t e =
                (std::int64_t{at(p + 4)} << 24) | (at(p + 5) << 16) | (at(p + 6) << 8) | at(p + 7);
            p += 10;
            // Must come before the zero-size test, or ordinary padding would end the tag as a
            // failure.
            if (id == std::string(4, '\0')) continue;
            // p has already passed the ten-byte frame header, so a failure here reports the data
            // position: a frame at 11 returns 21.
            if (e == 0) return p;
            // The encoding byte at p is skipped, so a frame of size 1 has empty text. The cap
            // limits only the text; p later moves by the full size.
            std::string t = text(p + 1, std::min(e - 1, ByteWindow::kTextCap));
            if (id == "COMM") {
                // Cutting after the last NUL drops the language and description. It has to happen
                // before NULs are erased, and text that itself ends in NUL comes out empty.
                const auto nul = t.rfind('\0');
                if (nul == std::string::npos) return p;
                t.erase(0, nul + 1);
            }
            // UTF-16 is not decoded: its zero bytes just vanish, leaving the byte order mark in
            // front of the letters.
            std::erase(t, '\0');
            const auto first = t.find_first_not_of(' ');
            t = first == std::string::npos ? ""
                                           : t.substr(first, t.find_last_not_of(' ') - first + 1);
            // Cuts through the first bracket only: "(17)(18)Pop" gives "(18)Pop" and "Rock (live)"
            // gives nothing. No second trim follows, so "(1) Pop" keeps its space.
            if (id == "TCON" && t.find(')') != std::string::npos) t.erase(0, t.find(')') + 1);
            // The marker byte counts towards the cap, so a shortened text is exactly kKeptTextCap
            // bytes long.
            if (t.size() > kKeptTextCap) t = t.substr(0, kKeptTextCap - 1) + '\x85';
            // A repeated id overwrites the earlier value, even with an empty text.
            if (std::string* field = fieldOf(id, info)) *field = t;
            p += e;
        }
        info.HasV2 = true;
        return p;
    }

    static std::string* fieldOf(const std::string& id, TrackInfo& t) {
        if (id == "TIT2") return &t.Title;
        if (id == "TPE1") return &t.Artist;
        if (id == "TALB") return &t.Album;
        if (id == "TYER") return &t.Year;
        if (id == "COMM") return &t.Comment;
        if (id == "TRCK") return &t.Track;
        if (id == "TCON") return &t.Genre;
        if (id == "TCOM") return &t.Composer;
        if (id == "TOPE") return &t.OriginalArtist;
        if (id == "TCOP") return &t.Copyright;
        if (id == "WXXX") return &t.Url;
        if (id == "TENC") return &t.EncodedBy;
        return nullptr;
    }

    // The search stops at L - 1 because a sync needs a following byte. Without one, HeaderPos
    // becomes L, or stays at the scan position if that is already further on.
    void headerStage(std::int64_t scan, TrackInfo& info) const {
        std::int64_t p = scan == 0 ? 1 : scan;
        bool found = false;
        for (; p <= L_ - 1; ++p) {
            if (at(p) == 0xFF && at(p + 1) != 0) {
                found = true;
                break;
            }
        }
        info.HeaderPos = p;
        if (!found) return;
        const std::uint8_t b2 = at(p + 1), b3 = at(p + 2), b4 = at(p + 3);
        info.FileSize = FormatFileSize(L_, ".");
        const int v = (b2 >> 3) & 3;
        static const char* const kVersion[] = {"2.5", "R\xE9serv\xE9", "2.0", "1.0"};
        static const int kVersionIndex[] = {2, 0, 2, 1};
        static const int kMultiplier[] = {1, 0, 2, 4};
        info.Version = kVersion[v];
        const int l = (b2 >> 1) & 3;
        static const char* const kLayer[] = {"R\xE9serv\xE9", "III", "II", "I"};
        info.Layer = kLayer[l];
        const int layerCode = b2 & 0x06;
        info.Protection = (b2 & 1) == 0 ? "Oui" : "Non";
        if (kVersionIndex[v] == 0 || layerCode == 0) {
            info.Bitrate = 999;
        } else {
            info.Bitrate = BitrateTable[kVersionIndex[v] + layerCode - 3][b3 >> 4];
        }
        static const int kBase[] = {11025, 12000, 8000, 0};
        // The reserved version multiplies by 0 and the reserved rate index has base 0, so both
        // give a rate of 0.
        info.SampleRate = kBase[(b3 >> 2) & 3] * kMultiplier[v];
        auto yes = [](bool bit) { return bit ? "Oui" : "Non"; };
        info.Padding = yes(b3 & 2);
        info.PrivateBit = yes(b3 & 1);
        static const char* const kModes[] = {"Stereo", "Joint St", "Double Ch", "Mono"};
        info.ChannelMode = kModes[b4 >> 6];
        const int x = (b4 >> 4) & 3;
        if (l == 0) {
            info.ModeExtension = "Erreur";
        } else if (l == 1) {
            info.ModeExtension = std::string("Stereo : ") + (x & 1 ? "ON" : "OFF") +
                                 " - MS Stereo : " + (x & 2 ? "ON" : "OFF");
        } else {
            info.ModeExtension = "Bandes " + std::to_string(4 * (x + 1)) + " \xE0 31";
        }
        info.Copyrighted = yes(b4 & 8);
        info.OriginalBit = yes(b4 & 4);
        static const char* const kEmphasis[] = {"Sans", "50/15 ms", "R\xE9serv\xE9", "CCITT j. 17"};
        info.Emphasis = kEmphasis[b4 & 3];

        constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
        const std::int64_t bits = (L_ - p) * 8;
        std::int64_t shown = -1;
        if (info.Bitrate != 0) {
            // Returns before Vbr is set. A bit rate of 0 skips this check along with the division.
            if (bits > kMax32) return;
            const std::int64_t kilobits = bits / 1000;
            std::int64_t seconds = kilobits / info.Bitrate;
            const std::int64_t twice = 2 * (kilobits % info.Bitrate);
            // Halves go to the even second: 320 / 128 = 2.5 stays 2, while 448 / 128 = 3.5 becomes
            // 4.
            if (twice > info.Bitrate || (twice == info.Bitrate && seconds % 2 == 1)) ++seconds;
            info.Duration = FormatDuration(static_cast<std::int32_t>(seconds));
            shown = seconds;
        }
        info.Vbr = "Faux";
        if (text(p + 36, 4) == "Xing") {
            info.Vbr = "Avec";
            const std::int32_t frames = at(p + 45) * 65536 + at(p + 46) * 256 + at(p + 47);
            // 3838 frames give 101 - 1 = 100 seconds; fewer than 38 give -1.
            const std::int32_t seconds = frames / 38 - 1;
            info.Duration = FormatDuration(seconds);
            shown = seconds;
            // Zero seconds would divide by zero. The new Duration and Vbr stay, but the bit rate
            // is not replaced and HasHeader is not set.
            if (seconds == 0 || bits > kMax32) return;
            // Rounds down, not towards zero: 31999992 bits over -1 second give -32000, not -31999.
            const std::int64_t rate = floorDiv(bits, std::int64_t{1000} * seconds);
            if (rate < -32768 || rate > 32767) return;
            info.Bitrate = static_cast<std::int16_t>(rate);
        }
        info.Seconds = shown < 0 ? -1 : shown;
        info.HasHeader = true;
    }

    void trailerStage(TrackInfo& info) const {
        // Set before any return, so -1 also stands for a file without a trailer and for a genre
        // byte of 148 or more.
        info.V1Genre = -1;
        if (L_ < 128) return;
        const std::string t = text(L_ - 127, 127);
        const std::uint8_t track = at(L_ - 1), genre = at(L_);
        std::string marker = t.substr(0, 3);
        for (char& c : marker) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (marker != "TAG") return;
        // The texts keep their full field width, NULs and spaces included. The comment takes 28
        // bytes, and the byte between it and the track number is not read.
        info.V1Title = t.substr(3, 30);
        info.V1Artist = t.substr(33, 30);
        info.V1Album = t.substr(63, 30);
        info.V1Year = t.substr(93, 4);
        info.V1Comment = t.substr(97, 28);
        info.V1Track = track;
        if (genre < 148) info.V1Genre = genre;
        info.HasV1 = true;
    }

    // Held by reference, so the bytes must outlive the reader.
    const Bytes& bytes_;
    std::int64_t L_;
};

}  // namespace kelvor::test
