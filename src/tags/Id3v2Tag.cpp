#include "tags/Id3v2Tag.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "tags/FormatHelpers.h"
#include "tags/KeptText.h"
#include "text/Blanks.h"

namespace kelvor {

namespace {

// The record field that a frame id fills, nullptr for a frame that is dropped.
std::string* fieldFor(const std::uint8_t* id, TrackInfo& info) {
    struct Entry {
        char id[5];
        std::string TrackInfo::*field;
    };
    static constexpr Entry kFrames[] = {
        {"TIT2", &TrackInfo::Title},
        {"TPE1", &TrackInfo::Artist},
        {"TALB", &TrackInfo::Album},
        {"TYER", &TrackInfo::Year},
        {"COMM", &TrackInfo::Comment},
        {"TRCK", &TrackInfo::Track},
        {"TCON", &TrackInfo::Genre},
        {"TCOM", &TrackInfo::Composer},
        {"TOPE", &TrackInfo::OriginalArtist},
        {"TCOP", &TrackInfo::Copyright},
        {"WXXX", &TrackInfo::Url},
        {"TENC", &TrackInfo::EncodedBy},
    };
    for (const Entry& e : kFrames) {
        if (std::memcmp(id, e.id, 4) == 0) return &(info.*e.field);
    }
    return nullptr;
}

void removeNulsAndTrimSpaces(std::string& text) {
    std::erase(text, '\0');
    text = std::string(trimSpaces(text));
}

// Steps through the padding slots that follow position p (four NULs for the id, a size
// below 2^31) while the window holds them whole, as the frame scan would, and returns
// the position of the first slot that is not one, or the first position not below S.
std::int64_t walkPadding(ByteWindow& window, std::int64_t p, std::int64_t S) {
    const auto run = window.span(p - 1);
    if (!run) return p;
    const std::uint8_t* slot = run->data();
    std::size_t left = run->size();
    while (p < S && left >= 10 && slot[0] == 0 && slot[1] == 0 && slot[2] == 0 && slot[3] == 0 &&
           slot[4] < 0x80) {
        p += 10;
        slot += 10;
        left -= 10;
    }
    return p;
}

}  // namespace

std::int64_t readId3v2(ByteWindow& window, TrackInfo& info) {
    const std::uint8_t* header = window.peek(0, 10);
    if (header == nullptr) return 0;
    if (std::memcmp(header, "ID3", 3) != 0) return 0;
    if (header[3] != 3) return 0;
    const std::int64_t S = FromBinary(ToBinary(header[6], 7) + ToBinary(header[7], 7) +
                                      ToBinary(header[8], 7) + ToBinary(header[9], 7));

    // The frames end 10 + S bytes into the file, where the audio's first frame header
    // and its Xing fields follow: that is as far as the first two stages need to read.
    constexpr std::int64_t kHeaderReach = 512;
    window.planReadsTo(10 + S + kHeaderReach);

    const std::int64_t L = window.length();
    std::int64_t p = 11;
    while (p < S) {
        if (p - 1 >= L) {
            // From here on every frame slot is ten zero bytes, so padding: the walk
            // would step by 10 to the first position not below S.
            p += (S - p + 9) / 10 * 10;
            break;
        }
        const std::uint8_t* frame = window.peek(p - 1, 10);
        if (frame == nullptr) return p;
        std::uint8_t id[4];
        std::memcpy(id, frame, 4);
        if (frame[4] >= 0x80) return p;  // the size does not fit 31 bits
        const std::int64_t e =
            (std::int64_t{frame[4]} << 24) | (frame[5] << 16) | (frame[6] << 8) | frame[7];
        p += 10;
        if (id[0] == 0 && id[1] == 0 && id[2] == 0 && id[3] == 0) {
            p = walkPadding(window, p, S);
            continue;
        }
        if (e == 0) return p;

        std::string* field = fieldFor(id, info);
        if (field == nullptr) {
            // Its text would be dropped: no need to read it.
            p += e;
            continue;
        }
        // The data without its text-encoding byte: e - 1 bytes at p + 1. A frame that
        // claims more than any real tag holds gives only its first ByteWindow::kTextCap
        // bytes, as a frame of that size would; the scan still moves on by e. Only the
        // bytes the file holds are read; any after its end are NULs.
        const std::int64_t textSize = std::min(e - 1, ByteWindow::kTextCap);
        std::string text;
        try {
            if (!window.appendHeld(p, textSize, text)) return p;
        } catch (const std::bad_alloc&) {
            return p;
        }
        const bool endsPastFile = textSize > 0 && p + textSize > L;
        if (std::memcmp(id, "COMM", 4) == 0) {
            // Language and short description go: keep what follows the last NUL.
            if (endsPastFile) {
                text.clear();
            } else {
                const auto nul = text.rfind('\0');
                if (nul == std::string::npos) return p;
                text.erase(0, nul + 1);
            }
        }
        removeNulsAndTrimSpaces(text);
        if (std::memcmp(id, "TCON", 4) == 0) {
            const auto close = text.find(')');
            if (close != std::string::npos) text.erase(0, close + 1);
        }
        capKeptText(text, false);
        *field = std::move(text);
        p += e;
    }
    info.HasV2 = true;
    return p;
}

}  // namespace kelvor
