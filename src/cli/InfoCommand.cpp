#include <charconv>
#include <ostream>
#include <string>
#include <type_traits>

#include "cli/Cli.h"
#include "platform/Paths.h"
#include "tags/IDTAG.h"
#include "text/Cp1252.h"

namespace kelvor::cli {

namespace {

constexpr const char* kUsage = "use: kelvor info [--json] FILE...";

// A record text (Windows-1252) for a name<TAB>value line, appended to out: backslash,
// TAB, CR, LF and NUL escaped so that one field stays one line.
void appendPlainText(std::string& out, const std::string& bytes) {
    const char* c = bytes.data();
    const char* const end = c + bytes.size();
    while (c != end) {
        // A run of printable ASCII but the backslash goes out as it is, in one piece.
        const char* run = c;
        while (run != end && static_cast<unsigned char>(*run) >= 0x20 &&
               static_cast<unsigned char>(*run) < 0x80 && *run != '\\')
            ++run;
        out.append(c, run);
        if (run == end) break;
        c = run;
        switch (*c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(*c)));
        }
        ++c;
    }
}

// A record text as a JSON string, appended to out; control characters (C1 too) as \u
// escapes.
void appendJsonText(std::string& out, const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    const char* c = bytes.data();
    const char* const end = c + bytes.size();
    while (c != end) {
        // A run of printable ASCII but the quote and the backslash, in one piece.
        const char* run = c;
        while (run != end && static_cast<unsigned char>(*run) >= 0x20 &&
               static_cast<unsigned char>(*run) < 0x7F && *run != '"' && *run != '\\')
            ++run;
        out.append(c, run);
        if (run == end) break;
        c = run;
        const char32_t cp = cp1252ToCodePoint(static_cast<unsigned char>(*c++));
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
                    out += "\\u00";
                    out += kHex[cp >> 4];
                    out += kHex[cp & 0xF];
                } else {
                    appendUtf8(out, cp);
                }
        }
    }
    out += '"';
}

template <class T>
void appendValue(std::string& out, const T& value, bool json) {
    if constexpr (std::is_same_v<T, std::string>) {
        json ? appendJsonText(out, value) : appendPlainText(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    }
}

void appendPlain(const TrackInfo& info, std::string& out) {
    forEachField(info, [&out](const char* name, const auto& value) {
        out += name;
        out += '\t';
        appendValue(out, value, false);
        out += '\n';
    });
}

void appendJson(const TrackInfo& info, std::string& out) {
    char separator = '{';
    forEachField(info, [&](const char* name, const auto& value) {
        out += separator;
        separator = ',';
        out += '"';
        out += name;
        out += "\":";
        appendValue(out, value, true);
    });
    out += "}\n";
}

}  // namespace

// kelvor info [--json] FILE...: the track information of each file, as name<TAB>value
// lines with a blank line between files, or as one JSON object per line.
int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    bool options = true;
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--json") {
            json = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            err << "kelvor info: unknown option '" << arg << "' (" << kUsage << ")\n";
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        err << "kelvor info: no file given (" << kUsage << ")\n";
        return 2;
    }

    // Each path is resolved once, by the reader's open. The records are gathered in one
    // text written in large pieces.
    constexpr std::size_t kChunk = 1 << 16;
    std::string buffer;
    buffer.reserve(2 * kChunk);
    auto spill = [&](bool always) {
        if (always || buffer.size() >= kChunk) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    };
    int code = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        EntryKind found = EntryKind::Missing;
        const TrackInfo info = ReadTrackInfo(path, &found);
        if (json) {
            appendJson(info, buffer);
        } else {
            if (i > 0) buffer += '\n';
            appendPlain(info, buffer);
        }
        if (found != EntryKind::File) {
            // The error line follows the record it belongs to.
            spill(true);
            out.flush();
            err << "kelvor info: " << path << ": not an existing regular file\n";
            code = 1;
        }
        spill(false);
    }
    spill(true);
    out.flush();
    if (!out) code = 1;
    return code;
}

}  // namespace kelvor::cli
