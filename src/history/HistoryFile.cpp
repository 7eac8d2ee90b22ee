#include "history/HistoryFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <algorithm>

#include "text/NumberText.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

// Whether a line or a path holds only ASCII bytes other than a backslash, TAB, CR and LF,
// eight bytes at a time: then it stands in the file as it is.
bool plainAscii(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const auto hasByte = [](std::uint64_t w, unsigned char b) {
        const std::uint64_t x = w ^ (kOnes * b);
        return ((x - kOnes) & ~x & kHigh) != 0;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if ((w & kHigh) != 0 || hasByte(w, '\\') || hasByte(w, '\n') || hasByte(w, '\r') ||
            hasByte(w, '\t'))
            return false;
    }
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || c == '\\' || c == '\n' || c == '\r' || c == '\t') return false;
    }
    return true;
}

// plainAscii over a whole file: the high bits of every word at once, then a search for
// each byte that plain ASCII leaves out, so long texts go at the speed of memchr.
bool plainAsciiWhole(std::string_view text) {
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        any |= w;
    }
    for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
    return (any & kHigh) == 0 && text.find('\\') == std::string_view::npos &&
           text.find('\r') == std::string_view::npos && text.find('\t') == std::string_view::npos;
}

bool plain(std::string_view path) {
    if (plainAscii(path)) return true;
    if (path.find_first_of("\\\n\r\t") != std::string_view::npos) return false;
    return isValidUtf8(path);
}

void appendEscaped(std::string& out, std::string_view path) {
    for (std::size_t i = 0; i < path.size();) {
        const Utf8Char c = decodeUtf8At(path, i);
        if (c.value >= kInvalidByteBase) {
            const auto byte = static_cast<unsigned char>(path[i]);
            out += "\\x";
            out += kUpperHexDigits[byte >> 4];
            out += kUpperHexDigits[byte & 0xF];
        } else if (path[i] == '\\') {
            out += "\\\\";
        } else if (path[i] == '\n') {
            out += "\\n";
        } else if (path[i] == '\r') {
            out += "\\r";
        } else if (path[i] == '\t') {
            out += "\\t";
        } else {
            out.append(path.substr(i, c.length));
        }
        i += c.length;
    }
}

// Encodes any list that gives its size and each path as a view.
template <class Paths>
std::string encodeList(const Paths& paths) {
    std::size_t size = kHistoryFirstLine.size() + 1;
    for (std::size_t i = 0; i < paths.size(); ++i) size += std::string_view(paths[i]).size() + 1;
    std::string out;
    out.reserve(size);
    out.append(kHistoryFirstLine);
    out += '\n';
    for (std::size_t i = 0; i < paths.size(); ++i) appendHistoryLine(out, paths[i]);
    return out;
}

std::string longLine() {
    return "a line longer than " + std::to_string(kHistoryLineCap) + " bytes";
}

std::string notAHistory() {
    return "not a drawn history (its first line is not \"" + std::string(kHistoryFirstLine) + "\")";
}

// Why a first line is not one this reader takes.
std::string refusedFirstLine(std::string_view line) {
    constexpr std::string_view kFormat = "kelvor drawn history ";
    if (line.starts_with(kFormat) && line.size() > kFormat.size() && line.size() < 64 &&
        isValidUtf8(line))
        return "a drawn history of version " + std::string(line.substr(kFormat.size())) +
               ", which this program does not read (it reads versions 1 and 2)";
    return notAHistory();
}

// How much a decoder reads at a time; more than the longest line, so a line always fits
// beside a piece.
constexpr std::size_t kPiece = 256 * 1024;

// Decodes the line at [from, end) of `text` into its path, written from `to` on and
// `to` moved past it (never past `end`, since an escape is longer than the byte it
// stands for); false, with the reason, when the line is none. Each write lands before
// the bytes still to be read. Sets `escaped` when the line held an escape.
bool decodeLineAt(char* text, std::size_t from, std::size_t end, std::size_t& to, bool& escaped,
                  std::string& reason) {
    const std::string_view line(text + from, end - from);
    if (line.empty()) {
        reason = "an empty path";
        return false;
    }
    if (line.size() > kHistoryLineCap) {
        reason = longLine();
        return false;
    }
    const auto move = [&](std::size_t begin, std::size_t stop) {
        if (to != begin) std::memmove(text + to, text + begin, stop - begin);
        to += stop - begin;
    };
    if (plainAscii(line)) {
        move(from, end);
        return true;
    }
    if (line.find('\r') != std::string_view::npos) {
        reason = "a CR in a path (\\r for one)";
        return false;
    }
    if (!isValidUtf8(line)) {
        reason = "not UTF-8 (\\xHH for such a byte)";
        return false;
    }
    // Checked whole before anything moves: damage leaves the bytes as they were read.
    for (std::size_t at = line.find('\\'); at != std::string_view::npos;) {
        const char kind = at + 1 < line.size() ? line[at + 1] : '\0';
        std::size_t next = at + 2;
        if (kind != '\\' && kind != 'n' && kind != 'r' && kind != 't') {
            const int high = kind == 'x' && at + 3 < line.size() ? hexDigitValue(line[at + 2]) : -1;
            if (high < 0 || hexDigitValue(line[at + 3]) < 0) {
                reason = "a backslash that starts no \\\\, \\n, \\r, \\t or \\xHH";
                return false;
            }
            next = at + 4;
        }
        at = line.find('\\', next);
    }
    std::size_t segment = from;
    for (std::size_t at = line.find('\\'); at != std::string_view::npos;) {
        const std::size_t abs = from + at;
        const char kind = text[abs + 1];
        char byte;
        std::size_t next = at + 2;
        if (kind == 'x') {
            byte =
                static_cast<char>(hexDigitValue(text[abs + 2]) * 16 + hexDigitValue(text[abs + 3]));
            next = at + 4;
        } else {
            byte = kind == '\\' ? '\\' : kind == 'n' ? '\n' : kind == 't' ? '\t' : '\r';
        }
        move(segment, abs);
        text[to++] = byte;
        segment = from + next;
        escaped = true;
        at = line.find('\\', next);
    }
    move(segment, end);
    return true;
}

}  // namespace

HistoryPaths::HistoryPaths() : text_(kHistoryFirstLine), starts_{text_.size() + 1} {
    text_ += '\n';
}

HistoryPaths::HistoryPaths(const std::vector<std::string>& paths) : HistoryPaths() {
    std::size_t bytes = 0;
    for (const std::string& p : paths) bytes += p.size();
    reserve(paths.size(), bytes);
    for (const std::string& p : paths) append(p);
}

namespace {

// A line of fields, TAB between them, each as itself or escaped; nothing when the line
// would be longer than kHistoryLineCap, which the reader takes for damage.
bool appendFieldsLine(std::string& out, std::initializer_list<std::string_view> fields) {
    const std::size_t before = out.size();
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first) out += '\t';
        first = false;
        if (plain(field))
            out.append(field);
        else
            appendEscaped(out, field);
    }
    if (out.size() - before > kHistoryLineCap) {
        out.resize(before);
        return false;
    }
    out += '\n';
    return true;
}

}  // namespace

bool isPlainHistoryPath(std::string_view path) {
    return plain(path);
}

bool appendHistoryLine(std::string& out, std::string_view path) {
    return appendFieldsLine(out, {path});
}

bool appendHistoryLine(std::string& out, std::string_view folder, bool folderPlain,
                       std::string_view name) {
    if (folderPlain && plain(name) && folder.size() + name.size() <= kHistoryLineCap) {
        out.append(folder);
        out.append(name);
        out += '\n';
        return true;
    }
    // A character may start in the folder and end in the name: the whole path decides.
    return appendHistoryLine(out, std::string(folder) + std::string(name));
}

bool appendHistorySongLine(std::string& out, std::string_view category, std::string_view relative,
                           std::string_view path) {
    return appendFieldsLine(out, {category, relative, path});
}

void HistoryPaths::append(std::string_view folder, std::string_view name) {
    if (asWritten_ &&
        !(plain(folder) && plain(name) && folder.size() + name.size() <= kHistoryLineCap))
        asWritten_ = false;
    text_.append(folder);
    text_.append(name);
    text_ += '\n';
    starts_.push_back(text_.size());
}

void HistoryPaths::reserve(std::size_t paths, std::size_t bytes) {
    text_.reserve(text_.size() + bytes + paths);
    starts_.reserve(starts_.size() + paths);
}

void HistoryPaths::clear() {
    text_.resize(kHistoryFirstLine.size() + 1);
    starts_.resize(1);
    asWritten_ = true;
}

std::vector<std::string> HistoryPaths::strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
}

std::string encodeHistory(const HistoryPaths& paths) {
    if (const std::string* file = paths.asWritten()) return *file;
    return encodeList(paths);
}

std::string encodeHistory(const std::vector<std::string>& paths) {
    return encodeList(paths);
}

DecodedHistory decodeHistory(std::string_view bytes) {
    DecodedHistory out;
    HistoryDecoder decoder([&out](std::string_view path) { out.paths.append(path); });
    // An empty view is the end already.
    if (decoder.feed(bytes) && !bytes.empty()) decoder.feed({});
    if (!decoder.ok()) {
        out.damage = decoder.damage();
        out.paths.clear();
        return out;
    }
    out.ok = true;
    return out;
}

HistoryDecoder::HistoryDecoder(std::function<void(std::string_view)> take)
    : take_([take = std::move(take)](const HistoryLine& line) {
          if (line.rounds < 0) take(line.path);
      }) {}

HistoryDecoder::HistoryDecoder(std::function<void(const HistoryLine&)> take)
    : take_(std::move(take)) {}

char* HistoryDecoder::room(std::size_t& size) {
    return roomFor(size, kPiece);
}

char* HistoryDecoder::roomFor(std::size_t& size, std::size_t wanted) {
    size = 0;
    if (!ok()) return nullptr;
    // What is left of a line goes to the front: never more than the longest line.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // The buffer grows to a piece beside the longest line, no further than the bytes
    // asked for need: a short history costs no full buffer.
    constexpr std::size_t kMost = kPiece + kHistoryLineCap + 1;
    const std::size_t needed = std::min(kMost, end_ + std::max<std::size_t>(wanted, 1));
    if (buffer_.size() < needed)
        buffer_.resize(std::max(needed, std::min(kMost, 2 * buffer_.size())));
    size = buffer_.size() - end_;
    return buffer_.data() + end_;
}

bool HistoryDecoder::fed(std::size_t size) {
    if (!ok()) return false;
    if (size == 0) {
        if (end_ > begin_ && !line(begin_, end_)) return false;  // the last line had no LF
        begin_ = end_;
        if (number_ == 0) damage_ = {1, notAHistory()};
        return ok();
    }
    // Where the new bytes hold no byte that needs a look of its own, whole lines are
    // only split.
    end_ += size;
    plainUpTo_ =
        plainAsciiWhole(std::string_view(buffer_).substr(begin_, end_ - begin_)) ? end_ : begin_;
    for (;;) {
        const void* found = std::memchr(buffer_.data() + begin_, '\n', end_ - begin_);
        const std::size_t nl =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data())
                  : end_;
        if (nl - begin_ > kHistoryLineCap) {
            ++number_;
            damage_ = {number_, number_ == 1 ? notAHistory() : longLine()};
            return false;
        }
        if (!found) return true;
        if (!line(begin_, nl)) return false;
        begin_ = nl + 1;
    }
}

bool HistoryDecoder::feed(std::string_view bytes) {
    if (bytes.empty()) return fed(0);
    while (!bytes.empty()) {
        std::size_t size = 0;
        char* at = roomFor(size, bytes.size());
        if (at == nullptr) return false;
        size = std::min(size, bytes.size());
        std::memcpy(at, bytes.data(), size);
        bytes.remove_prefix(size);
        if (!fed(size)) return false;
    }
    return true;
}

bool HistoryDecoder::line(std::size_t from, std::size_t end) {
    ++number_;
    // A CR before the LF is a line end written by another system: a path's own CR is
    // written "\r".
    if (end > from && buffer_[end - 1] == '\r') --end;
    if (number_ == 1) {
        std::string_view first = std::string_view(buffer_).substr(from, end - from);
        if (first.starts_with("\xEF\xBB\xBF")) first.remove_prefix(3);  // a BOM an editor put
        if (first == kHistoryFirstLine) {
            version_ = 2;
            return true;
        }
        if (first == kHistoryFirstLineV1) {
            version_ = 1;
            return true;
        }
        damage_ = {1, refusedFirstLine(first)};
        return false;
    }
    if (end == from) return true;  // a blank line holds no song
    if (end <= plainUpTo_) {
        take_({std::string_view(buffer_).substr(from, end - from), {}, {}});
        return true;
    }
    // Version 2: a song's line is CATEGORY, its PATH within the category's folder and its
    // FULL PATH, with a TAB between; a line of a full path alone stands for a file of no
    // category.
    std::size_t tabs[2] = {0, 0};
    int fields = 1;
    if (version_ == 2)
        for (std::size_t at = from; at < end; ++at)
            if (buffer_[at] == '\t') {
                if (fields == 3) {
                    fields = 4;
                    break;
                }
                tabs[fields - 1] = at;
                ++fields;
            }
    if (fields == 2 && roundsLine(from, tabs[0], end)) return ok();
    if (fields != 1 && fields != 3) {
        damage_ = {number_,
                   "neither a full path nor CATEGORY, PATH and FULL PATH with a TAB "
                   "between (\\t for a TAB in a path)"};
        return false;
    }
    std::size_t begins[3] = {from, 0, 0}, ends[3] = {end, 0, 0};
    if (fields == 3) {
        ends[0] = tabs[0];
        begins[1] = tabs[0] + 1;
        ends[1] = tabs[1];
        begins[2] = tabs[1] + 1;
        ends[2] = end;
    }
    // Each field is decoded in place, up against the one before it.
    std::size_t to = from;
    std::size_t starts[3] = {0, 0, 0}, stops[3] = {0, 0, 0};
    for (int f = 0; f < fields; ++f) {
        bool escaped = false;
        starts[f] = to;
        if (!decodeLineAt(buffer_.data(), begins[f], ends[f], to, escaped, damage_.reason)) {
            damage_.line = number_;
            return false;
        }
        stops[f] = to;
    }
    const auto field = [&](int f) {
        return std::string_view(buffer_).substr(starts[f], stops[f] - starts[f]);
    };
    if (fields == 1)
        take_({field(0), {}, {}});
    else
        take_({field(2), field(0), field(1)});
    return true;
}

bool HistoryDecoder::roundsLine(std::size_t from, std::size_t tab, std::size_t end) {
    const std::string_view count = std::string_view(buffer_).substr(tab + 1, end - tab - 1);
    if (!count.starts_with(kHistoryRoundsWord)) return false;
    const std::string_view digits = count.substr(kHistoryRoundsWord.size());
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    std::int64_t rounds = 0;
    for (const char c : digits) rounds = rounds * 10 + (c - '0');
    std::size_t to = from;
    bool escaped = false;
    if (!decodeLineAt(buffer_.data(), from, tab, to, escaped, damage_.reason)) {
        damage_.line = number_;
        return true;
    }
    take_({{}, std::string_view(buffer_).substr(from, to - from), {}, rounds});
    return true;
}

bool appendRoundsLine(std::string& out, std::string_view category, std::int64_t rounds) {
    std::string line;
    appendEscaped(line, category);
    line += '\t';
    line += kHistoryRoundsWord;
    line += std::to_string(rounds);
    if (line.size() > kHistoryLineCap) return false;
    out += line;
    out += '\n';
    return true;
}

HistoryStatus readHistoryFile(const std::string& path,
                              const std::function<void(std::string_view)>& take) {
    return readHistoryFile(
        path, std::function<void(const HistoryLine&)>([&take](const HistoryLine& line) {
            if (line.rounds < 0) take(line.path);
        }));
}

HistoryStatus readHistoryFile(const std::string& path,
                              const std::function<void(const HistoryLine&)>& take) {
    FileResult<RegularFile> file = openRegularFile(path);
    if (!file) {
        if (file.error().error == ENOENT) return {true, {}};  // no history yet
        return {false, file.error().message()};
    }
    HistoryDecoder decoder(take);
    for (;;) {
        std::size_t size = 0;
        char* at = decoder.room(size);
        if (at == nullptr) break;
        const FileResult<std::size_t> got = readSome(*file, at, size, path);
        if (!got) return {false, got.error().message()};
        if (!decoder.fed(*got) || *got == 0) break;
    }
    if (!decoder.ok())
        return {false, path + ": line " + std::to_string(decoder.damage().line) + ": " +
                           decoder.damage().reason};
    return {true, {}};
}

HistoryRead readHistoryFile(const std::string& path) {
    HistoryRead out;
    HistoryPaths paths;
    const HistoryStatus status =
        readHistoryFile(path, [&paths](std::string_view p) { paths.append(p); });
    if (!status.ok) {
        out.message = status.message;
        return out;
    }
    out.ok = true;
    out.paths = std::move(paths);
    return out;
}

FileStatus writeHistoryFile(const std::string& path, const std::vector<std::string>& paths,
                            const ReplaceOptions& options, FileWriter& writer) {
    return replaceFile(path, encodeHistory(paths), options, writer);
}

}  // namespace kelvor
