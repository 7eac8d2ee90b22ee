#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Audio-file bytes built in code: ID3v2.3 tags and frames, padding, MPEG frame
// headers, Xing headers and ID3v1 tags. The tests build their audio fixtures with it,
// and the demo library maker its songs.
namespace kelvor::mp3 {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text);

// "ID3", the major version, revision 0, no flags, and the four given size bytes.
Bytes id3v2HeaderRaw(std::uint8_t major, std::uint8_t s0, std::uint8_t s1, std::uint8_t s2,
                     std::uint8_t s3);
// The same with size (below 2^28) in four 7-bit groups.
Bytes id3v2Header(std::uint32_t size, std::uint8_t major = 3);

// A frame: id, a big-endian 32-bit size (that of data unless given), two flag bytes,
// then data.
Bytes frame(std::string_view id, const Bytes& data);
Bytes frameWithSize(std::string_view id, std::uint32_t size, const Bytes& data);
// A text frame in ISO-8859-1: encoding byte 0, then the text.
Bytes textFrame(std::string_view id, std::string_view text);
// A text frame in UTF-16 with a little-endian byte-order mark: encoding byte 1, FF FE,
// then each character as two bytes, low byte first.
Bytes utf16Frame(std::string_view id, std::u16string_view text);
// COMM in ISO-8859-1: encoding 0, the language, the description, a NUL, the text.
Bytes commFrame(std::string_view language, std::string_view description, std::string_view text);
// A whole tag: the header with the size of the frames and the padding, the frames,
// then padding NULs.
Bytes id3v2Tag(const std::vector<Bytes>& frames, std::size_t padding = 0, std::uint8_t major = 3);

// The newer tag layouts.
// Four 7-bit groups, most significant first (a size below 2^28).
Bytes syncSafe(std::uint32_t value);
// An ID3v2.4 frame: id, the size of data as syncSafe, the two flag bytes, data.
Bytes frame24(std::string_view id, const Bytes& data, std::uint8_t flags0 = 0,
              std::uint8_t flags1 = 0);
// An ID3v2.2 frame: a three-letter id, a 24-bit big-endian size, data.
Bytes frame22(std::string_view id, const Bytes& data);
// A text frame's data: the encoding byte, then the bytes of the text as given.
Bytes encodedText(std::uint8_t encoding, std::string_view bytes);
// UTF-16 text bytes: little-endian with FF FE, or big-endian without a mark.
Bytes utf16Le(std::u16string_view text, bool byteOrderMark = true);
Bytes utf16Be(std::u16string_view text);
// A tag of the given major version and header flags around body, whose size the header
// gives; with footer, the ten bytes "3DI" and the same fields follow it.
Bytes id3v2TagOf(std::uint8_t major, std::uint8_t flags, const Bytes& body, bool footer = false);
// The unsynchronisation scheme: a 00 after every FF that is followed by a byte of 0xE0
// or more or by 00, and after an FF at the end.
Bytes unsynchronised(const Bytes& bytes);
// Joins byte pieces.
Bytes concat(const std::vector<Bytes>& pieces);

// FF and three header bytes.
Bytes mpegHeader(std::uint8_t b2, std::uint8_t b3, std::uint8_t b4);
// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo, no CRC, original: FF FB 90 64.
Bytes cbr128Header();
// `count` frames of 417 bytes, each the CBR 128 header followed by 0x2A bytes: the
// audio of a generated song.
Bytes cbr128Frames(std::size_t count);
// `count` frames of frameSize bytes, each the header followed by NULs: with its side
// information all zero, a Layer III frame decodes as silence.
Bytes silentFrames(const Bytes& header, std::size_t frameSize, std::size_t count);
// A frame of frameSize bytes: header, NULs, and at 36 bytes after the header "Xing",
// flags (frames field present) and the frame count, big-endian.
Bytes xingFrame(const Bytes& header, std::uint32_t frameCount, std::size_t frameSize = 417);

struct Id3v1Fields {
    std::string marker = "TAG";
    // NUL-padded to 30, 30, 30, 4 and 28 bytes.
    std::string title{};
    std::string artist{};
    std::string album{};
    std::string year{};
    std::string comment{};
    std::uint8_t zeroByte = 0;  // byte 125
    std::uint8_t track = 0;
    std::uint8_t genre = 255;
};
// The 128 bytes of an ID3v1 tag.
Bytes id3v1(const Id3v1Fields& fields);

// Joins pieces into one file image.
class Mp3Builder {
  public:
    Mp3Builder& add(const Bytes& piece);
    Mp3Builder& fill(std::size_t count, std::uint8_t byte = 0);
    std::size_t size() const { return bytes_.size(); }
    const Bytes& bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

void writeFile(const std::string& path, const Bytes& bytes);

}  // namespace kelvor::mp3
