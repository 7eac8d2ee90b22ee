/*
 * Builds MP3 files byte by byte, from tag frames up to whole files. The small functions each
 * return a byte vector: frame builders make single ID3v2 frames, tag builders put a header before
 * them, and others make audio frames or the ID3v1 block. Callers join the pieces with concat or
 * Mp3Builder, in the order they are to have in the file. Little is checked on the way, so sizes,
 * ids and encodings that do not belong together are written as given.
 */
#include "mp3builder/Mp3Builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace kelvor::mp3 {

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The four size bytes are taken as they are, so a header with a size that breaks the seven-bit
// rule can be made too. The two zeros after the version are the revision and the flags.
Bytes id3v2HeaderRaw(std::uint8_t major, std::uint8_t s0, std::uint8_t s1, std::uint8_t s2,
                     std::uint8_t s3) {
    return {'I', 'D', '3', major, 0, 0, s0, s1, s2, s3};
}

// Spreads the size over four bytes of seven bits each, so none has its top bit set: 300 becomes 0,
// 0, 2, 44. Bits above the 28th are lost. The size leaves out the ten header bytes themselves.
Bytes id3v2Header(std::uint32_t size, std::uint8_t major) {
    return id3v2HeaderRaw(major, (size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F,
                          size & 0x7F);
}

// The size is written as given, even when it differs from the length of the data. It uses all
// eight bits of each byte, highest first, as ID3v2.3 does: 300 becomes 0, 0, 1, 44.
Bytes frameWithSize(std::string_view id, std::uint32_t size, const Bytes& data) {
    Bytes out = bytesOf(id.substr(0, 4));
    // An id shorter than four characters is filled with zeros, so the size always starts at byte
    // 4.
    out.resize(4, 0);
    out.push_back(static_cast<std::uint8_t>(size >> 24));
    out.push_back(static_cast<std::uint8_t>(size >> 16));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes frame(std::string_view id, const Bytes& data) {
    return frameWithSize(id, static_cast<std::uint32_t>(data.size()), data);
}

Bytes textFrame(std::string_view id, std::string_view text) {
    // The leading 0 declares ISO-8859-1. The text is copied without conversion, so it must be in
    // that encoding already.
    Bytes data{0};
    data.insert(data.end(), text.begin(), text.end());
    return frame(id, data);
}

Bytes utf16Frame(std::string_view id, std::u16string_view text) {
    // The 1 declares UTF-16 with a byte order mark, and FF FE says that the low byte comes first,
    // which is the order the loop keeps.
    Bytes data{1, 0xFF, 0xFE};
    for (const char16_t c : text) {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return frame(id, data);
}

// The language has no terminator and is not padded, so it must be three bytes long, or a reader
// would take the description from the wrong place. The zero after the description separates it
// from the text.
Bytes commFrame(std::string_view language, std::string_view description, std::string_view text) {
    Bytes data{0};
    data.insert(data.end(), language.begin(), language.end());
    data.insert(data.end(), description.begin(), description.end());
    data.push_back(0);
    data.insert(data.end(), text.begin(), text.end());
    return frame("COMM", data);
}

Bytes id3v2Tag(const std::vector<Bytes>& frames, std::size_t padding, std::uint8_t major) {
    // Padding counts towards the size: frames of 20 and 30 bytes with 64 of padding give 114, and
    // a tag of 124 bytes with its header.
    std::size_t size = padding;
    for (const Bytes& f : frames) size += f.size();
    Bytes out = id3v2Header(static_cast<std::uint32_t>(size), major);
    for (const Bytes& f : frames) out.insert(out.end(), f.begin(), f.end());
    out.resize(out.size() + padding, 0);
    return out;
}

Bytes syncSafe(std::uint32_t value) {
    return {static_cast<std::uint8_t>((value >> 21) & 0x7F),
            static_cast<std::uint8_t>((value >> 14) & 0x7F),
            static_cast<std::uint8_t>((value >> 7) & 0x7F),
            static_cast<std::uint8_t>(value & 0x7F)};
}

// Differs from frameWithSize in the size, which ID3v2.4 stores with seven bits per byte: 200 bytes
// of data give 0, 0, 1, 72 here and 0, 0, 0, 200 there. Below 128 the two look the same.
Bytes frame24(std::string_view id, const Bytes& data, std::uint8_t flags0, std::uint8_t flags1) {
    Bytes out = bytesOf(id.substr(0, 4));
    out.resize(4, 0);
    const Bytes size = syncSafe(static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), size.begin(), size.end());
    out.push_back(flags0);
    out.push_back(flags1);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The ID3v2.2 layout: an id of three characters, a size of three bytes and no flags, so the header
// is six bytes long.
Bytes frame22(std::string_view id, const Bytes& data) {
    Bytes out = bytesOf(id.substr(0, 3));
    out.resize(3, 0);
    const auto size = static_cast<std::uint32_t>(data.size());
    out.push_back(static_cast<std::uint8_t>(size >> 16));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Only puts the encoding byte in front; the bytes must already be in the encoding it names.
Bytes encodedText(std::uint8_t encoding, std::string_view bytes) {
    Bytes data{encoding};
    data.insert(data.end(), bytes.begin(), bytes.end());
    return data;
}

Bytes utf16Le(std::u16string_view text, bool byteOrderMark) {
    Bytes out;
    if (byteOrderMark) out = {0xFF, 0xFE};
    for (const char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

// Adds no byte order mark, so the reader has to learn the order from elsewhere, such as the
// encoding byte.
Bytes utf16Be(std::u16string_view text) {
    Bytes out;
    for (const char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    }
    return out;
}

// The body is taken whole, padding included. Asking for a footer does not set the flag bit that
// announces it: the caller passes that in flags.
Bytes id3v2TagOf(std::uint8_t major, std::uint8_t flags, const Bytes& body, bool footer) {
    Bytes out = id3v2Header(static_cast<std::uint32_t>(body.size()), major);
    out[5] = flags;
    out.insert(out.end(), body.begin(), body.end());
    if (footer) {
        // Copied after the flags are set, so the footer repeats the header's flags and size and
        // differs only in its first three letters. The size does not count the footer.
        Bytes tail(out.begin(), out.begin() + 10);
        tail[0] = '3';
        tail[1] = 'D';
        tail[2] = 'I';
        out.insert(out.end(), tail.begin(), tail.end());
    }
    return out;
}

Bytes unsynchronised(const Bytes& bytes) {
    Bytes out;
    out.reserve(bytes.size() + bytes.size() / 64 + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        // A zero goes in where 0xFF and the next byte could look like an audio sync: FF FB becomes
        // FF 00 FB. FF 00 becomes FF 00 00, so that a reader dropping one zero after each FF gets
        // the original back. A last FF is covered too, since what follows it is unknown.
        if (bytes[i] == 0xFF &&
            (i + 1 == bytes.size() || bytes[i + 1] >= 0xE0 || bytes[i + 1] == 0))
            out.push_back(0);
    }
    return out;
}

Bytes concat(const std::vector<Bytes>& pieces) {
    Bytes out;
    for (const Bytes& p : pieces) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes mpegHeader(std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) {
    return {0xFF, b2, b3, b4};
}

Bytes cbr128Header() {
    return mpegHeader(0xFB, 0x90, 0x64);
}

Bytes cbr128Frames(std::size_t count) {
    Bytes one = cbr128Header();
    // 417 is 144 × 128000 / 44100 rounded down, the length of an unpadded frame with its header.
    // The filler is not 0xFF, so no false sync appears inside a frame.
    one.resize(417, 0x2A);
    Bytes out;
    out.reserve(one.size() * count);
    for (std::size_t f = 0; f < count; ++f) out.insert(out.end(), one.begin(), one.end());
    return out;
}

Bytes silentFrames(const Bytes& header, std::size_t frameSize, std::size_t count) {
    Bytes one = header;
    // The larger of the two sizes is used, so a frame size that is too small cannot cut the
    // header.
    one.resize(std::max(frameSize, header.size()), 0);
    Bytes out;
    out.reserve(one.size() * count);
    for (std::size_t f = 0; f < count; ++f) out.insert(out.end(), one.begin(), one.end());
    return out;
}

Bytes xingFrame(const Bytes& header, std::uint32_t frameCount, std::size_t frameSize) {
    Bytes out = header;
    // At least 48 bytes: the tag starts at 36, takes eight, and the frame count takes four more.
    out.resize(std::max<std::size_t>(frameSize, 48), 0);
    const Bytes tag = {'X', 'i', 'n', 'g', 0, 0, 0, 1};
    // Offset 36 is the four header bytes plus the 32 bytes of side information in an MPEG-1 stereo
    // frame. The final 1 in the tag says that a frame count follows.
    std::copy(tag.begin(), tag.end(), out.begin() + 36);
    out[44] = static_cast<std::uint8_t>(frameCount >> 24);
    out[45] = static_cast<std::uint8_t>(frameCount >> 16);
    out[46] = static_cast<std::uint8_t>(frameCount >> 8);
    out[47] = static_cast<std::uint8_t>(frameCount);
    return out;
}

// The widths add up to 128, the fixed length of the tag: 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1.
// put cuts longer texts and fills shorter ones with zeros, so each field stays in its place.
Bytes id3v1(const Id3v1Fields& f) {
    Bytes out;
    auto put = [&out](std::string_view text, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        }
    };
    put(f.marker, 3);
    put(f.title, 30);
    put(f.artist, 30);
    put(f.album, 30);
    put(f.year, 4);
    put(f.comment, 28);
    out.push_back(f.zeroByte);
    out.push_back(f.track);
    out.push_back(f.genre);
    return out;
}

// Returns the builder itself so that calls can be chained; their order is the order of the bytes
// in the file.
Mp3Builder& Mp3Builder::add(const Bytes& piece) {
    bytes_.insert(bytes_.end(), piece.begin(), piece.end());
    return *this;
}

Mp3Builder& Mp3Builder::fill(std::size_t count, std::uint8_t byte) {
    bytes_.resize(bytes_.size() + count, byte);
    return *this;
}

// Replaces an existing file but makes no folder. When the file cannot be opened the stream stays
// failed through the write, so the one test at the end throws for that too.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace kelvor::mp3
