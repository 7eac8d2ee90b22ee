#include <algorithm>
#include <charconv>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "platform/Paths.h"
#include "playlist/TrackReader.h"
#include "tags/IDTAG.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace kelvor::cli {

namespace {

char* put(char* w, std::string_view text) {
    std::memcpy(w, text.data(), text.size());
    return w + text.size();
}

// The most bytes a record field's value takes. In a line, a byte of UTF-8 text becomes
// at most four ("\xHH"; a two-byte C1 control is "\u{HHHH}"), a byte of Windows-1252
// at most kLongestShownCharacter (an undefined byte is a C1 control's "\u{HHHH}"); in
// JSON a byte becomes at most a six-byte \u escape; a number at most 20 digits and a
// sign.
template <class T>
std::size_t valueBound(const T& value, bool json, bool utf8) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (json) return 6 * value.size() + 2;
        return (utf8 ? 4 : kLongestShownCharacter) * value.size();
    } else {
        return 24;
    }
}

std::size_t recordBound(const TrackInfo& info, bool json) {
    std::size_t bound = 4;
    forEachField(info, [&](const char* name, const auto& value) {
        bound += std::strlen(name) + 4 + valueBound(value, json, info.Utf8);
    });
    return bound;
}

// A record text (UTF-8 when `utf8`, else Windows-1252) for a name<TAB>value line, shown
// as the command line shows every text: one field stays one line and cannot drive the
// terminal.
char* putPlainText(char* w, const std::string& bytes, bool utf8) {
    const char* c = bytes.data();
    const char* const end = c + bytes.size();
    while (c != end) {
        // A run of printable ASCII but the backslash goes out as it is, in one piece.
        const char* run = c;
        while (run != end && static_cast<unsigned char>(*run) >= 0x20 &&
               static_cast<unsigned char>(*run) < 0x7F && *run != '\\')
            ++run;
        w = put(w, std::string_view(c, static_cast<std::size_t>(run - c)));
        if (run == end) break;
        if (utf8) {
            std::size_t pos = static_cast<std::size_t>(run - bytes.data());
            w = putShown(w, bytes, pos);
            c = bytes.data() + pos;
        } else {
            w = putShownCp1252(w, static_cast<unsigned char>(*run));
            c = run + 1;
        }
    }
    return w;
}

// The character of a record text that starts at c, c moved past it: one byte of
// Windows-1252, or a UTF-8 sequence when `utf8` (a byte that is not UTF-8 as U+FFFD,
// so the JSON stays Unicode).
char32_t nextCharacter(const std::string& bytes, const char*& c, bool utf8) {
    if (!utf8) return cp1252ToCodePoint(static_cast<unsigned char>(*c++));
    const auto pos = static_cast<std::size_t>(c - bytes.data());
    const Utf8Char ch = decodeUtf8At(bytes, pos);
    c += ch.length;
    return ch.value >= kInvalidByteBase ? U'\uFFFD' : ch.value;
}

// A record text (UTF-8 when `utf8`, else Windows-1252) as a JSON string; the characters
// that the command line shows as escapes (controls, C1 and bidi controls) as \u
// escapes.
char* putJsonText(char* w, const std::string& bytes, bool utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    *w++ = '"';
    const char* c = bytes.data();
    const char* const end = c + bytes.size();
    while (c != end) {
        // A run of printable ASCII but the quote and the backslash, in one piece.
        const char* run = c;
        while (run != end && static_cast<unsigned char>(*run) >= 0x20 &&
               static_cast<unsigned char>(*run) < 0x7F && *run != '"' && *run != '\\')
            ++run;
        w = put(w, std::string_view(c, static_cast<std::size_t>(run - c)));
        if (run == end) break;
        c = run;
        const char32_t cp = nextCharacter(bytes, c, utf8);
        switch (cp) {
            case '"':
                w = put(w, "\\\"");
                break;
            case '\\':
                w = put(w, "\\\\");
                break;
            case '\b':
                w = put(w, "\\b");
                break;
            case '\f':
                w = put(w, "\\f");
                break;
            case '\n':
                w = put(w, "\\n");
                break;
            case '\r':
                w = put(w, "\\r");
                break;
            case '\t':
                w = put(w, "\\t");
                break;
            default:
                if (isEscapedWhenShown(cp)) {
                    w = put(w, "\\u");
                    for (int shift = 12; shift >= 0; shift -= 4) *w++ = kHex[(cp >> shift) & 0xF];
                } else {
                    w += encodeUtf8(cp, w);
                }
        }
    }
    *w++ = '"';
    return w;
}

}  // namespace

void appendJsonText(std::string& out, const std::string& utf8) {
    const std::size_t at = out.size();
    out.resize(at + 6 * utf8.size() + 2);
    out.resize(static_cast<std::size_t>(putJsonText(out.data() + at, utf8, true) - out.data()));
}

namespace {

template <class T>
char* putValue(char* w, const T& value, bool json, bool utf8) {
    if constexpr (std::is_same_v<T, std::string>) {
        return json ? putJsonText(w, value, utf8) : putPlainText(w, value, utf8);
    } else if constexpr (std::is_same_v<T, bool>) {
        return put(w, value ? "true" : "false");
    } else {
        return std::to_chars(w, w + 24, value).ptr;
    }
}

// The record as name<TAB>value lines, after a blank line unless it is the first.
void putPlain(const TrackInfo& info, bool first, StandardOutput& out) {
    char* w = out.room(recordBound(info, false));
    if (!first) *w++ = '\n';
    forEachField(info, [&w, &info](const char* name, const auto& value) {
        w = put(w, name);
        *w++ = '\t';
        w = putValue(w, value, false, info.Utf8);
        *w++ = '\n';
    });
    out.wrote(w);
}

// The record as one JSON object on a line.
void putJson(const TrackInfo& info, StandardOutput& out) {
    char* w = out.room(recordBound(info, true));
    char separator = '{';
    forEachField(info, [&](const char* name, const auto& value) {
        *w++ = separator;
        separator = ',';
        *w++ = '"';
        w = put(w, name);
        w = put(w, "\":");
        w = putValue(w, value, true, info.Utf8);
    });
    w = put(w, "}\n");
    out.wrote(w);
}

}  // namespace

// kelvor info [--json] FILE...: the track information of each file, as name<TAB>value
// lines with a blank line between files, or as one JSON object per line, read by the
// reader that the settings choose.
int runInfo(const CommandSpec& command, const ParsedArgs& parsed, const Console& console) {
    bool json = false;
    for (const ParsedOption& option : parsed.options) json = json || option.id == OptionId::Json;
    const std::vector<std::string>& files = parsed.operands;

    // Each path is resolved once, by the reader's open. The records are gathered by the
    // buffered writer, each written into room made once per record from a bound on its
    // length.
    StandardOutput output(console.out);
    const ReaderKind reader = readerKindSetting(console.programFolder);
    int code = 0;
    // The files are read side by side ahead of their records, which go out in the order
    // of the operands.
    struct Read {
        TrackInfo info;
        EntryKind found = EntryKind::Missing;
    };
    SongReads<Read> reads(kSongReaders);
    std::size_t asked = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (; asked < files.size() && !reads.full(); ++asked) {
            reads.submit([reader, &path = files[asked]] {
                Read read;
                read.info = readTrackInfo(reader, path, &read.found);
                return read;
            });
        }
        const Read read = reads.take();
        const std::string& path = files[i];
        if (json) {
            putJson(read.info, output);
        } else {
            putPlain(read.info, i == 0, output);
        }
        if (read.found != EntryKind::File) {
            // The error line follows the record it belongs to.
            output.flush();
            writeMessage(console.err, command.name, path + ": not an existing regular file");
            code = 1;
        }
    }
    if (!output.finish(console.err, command.name)) code = 1;
    return code;
}

}  // namespace kelvor::cli
