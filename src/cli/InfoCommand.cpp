#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

#include "cli/Cli.h"
#include "platform/Paths.h"
#include "tags/IDTAG.h"
#include "text/Cp1252.h"

namespace kelvor::cli {

namespace {

constexpr const char* kUsage = "use: kelvor info [--json] FILE...";

// A record text (Windows-1252) for a name<TAB>value line: backslash, TAB, CR, LF and
// NUL escaped so that one field stays one line.
std::string plainText(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        switch (c) {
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
                appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// A record text as a JSON string; control characters (C1 too) as \u escapes.
std::string jsonText(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : bytes) {
        const char32_t cp = cp1252ToCodePoint(static_cast<unsigned char>(c));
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
    return out;
}

template <class T>
std::string valueText(const T& value, bool json) {
    if constexpr (std::is_same_v<T, std::string>) {
        return json ? jsonText(value) : plainText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else {
        return std::to_string(value);
    }
}

void writePlain(const TrackInfo& info, std::ostream& out) {
    forEachField(info, [&out](const char* name, const auto& value) {
        out << name << '\t' << valueText(value, false) << '\n';
    });
}

void writeJson(const TrackInfo& info, std::ostream& out) {
    bool first = true;
    out << '{';
    forEachField(info, [&](const char* name, const auto& value) {
        if (!first) out << ',';
        first = false;
        out << '"' << name << "\":" << valueText(value, true);
    });
    out << "}\n";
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

    // One existence check per file, shared with the reader, and the records gathered
    // in a buffer written in large pieces.
    constexpr std::size_t kChunk = 1 << 16;
    std::ostringstream buffer;
    auto spill = [&](bool always) {
        if (always || buffer.tellp() >= static_cast<std::streamoff>(kChunk)) {
            out << buffer.str();
            buffer.str({});
        }
    };
    int code = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        const VisibleEntry entry = visibleEntry(path);
        const TrackInfo info = ReadTrackInfo(path, entry);
        if (json) {
            writeJson(info, buffer);
        } else {
            if (i > 0) buffer << '\n';
            writePlain(info, buffer);
        }
        if (entry.kind != EntryKind::File) {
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
