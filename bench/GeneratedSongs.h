#pragma once

// Generated songs for the benchmarks that read tags: each an ID3v2.3 tag of varied size
// (none, a few frames, padding, a picture-sized frame), maybe a gap, a Xing or plain
// first frame, frames, and ID3v1 on half of them.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/Mp3Builder.h"

namespace kelvor::benchsongs {

// What varies between the benchmarks' songs.
struct SongMix {
    bool utf16Artists = false;   // every fifth tagged song's artist in UTF-16
    int largestPicture = 60000;  // the picture-sized frame's largest size, from 5,000
    bool gaps = false;           // one song in four with a gap of 1 to 3,000 bytes
    int fewestFrames = 20;       // the number of audio frames, from this
    int mostFrames = 60;         // to this
};

// Song i, drawn from `rng`; the same seed and mix give the same bytes.
inline test::Bytes generatedSong(std::mt19937& rng, int i, const SongMix& mix) {
    using namespace kelvor::test;
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Mp3Builder b;
    const int tagKind = i % 4;
    if (tagKind != 0) {
        std::vector<Bytes> frames = {
            textFrame("TIT2", "Title number " + std::to_string(i)),
            mix.utf16Artists && i % 5 == 0 ? utf16Frame("TPE1", u"Artist UTF-16")
                                           : textFrame("TPE1", "Artist " + std::to_string(i % 97)),
            textFrame("TALB", "Album"),
            textFrame("TYER", "2001"),
            textFrame("TCON", "(17)Rock"),
            commFrame("eng", "", "A comment"),
        };
        std::size_t padding = 0;
        if (tagKind == 2) padding = static_cast<std::size_t>(pick(0, 4000));
        if (tagKind == 3) {
            const auto size = static_cast<std::size_t>(pick(5000, mix.largestPicture));
            frames.push_back(frame("APIC", Bytes(size, 0x55)));
        }
        b.add(id3v2Tag(frames, padding));
    }
    if (mix.gaps) b.fill(static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 3000) : 0));
    const std::size_t frameCount = static_cast<std::size_t>(pick(mix.fewestFrames, mix.mostFrames));
    b.add(xingFrame(cbr128Header(), i % 3 == 0 ? static_cast<std::uint32_t>(frameCount) : 0));
    b.add(cbr128Frames(frameCount));
    if (i % 2 == 0) {
        Id3v1Fields v1;
        v1.title = "Old title";
        v1.genre = 17;
        b.add(id3v1(v1));
    }
    return b.bytes();
}

}  // namespace kelvor::benchsongs
