/*
 * Writes rows as an XSPF document and reads one back without a general XML parser. Reading takes
 * two steps: linesOfWholeFile() scans the markup and makes one line per track, its location still
 * escaped, and read() later unescapes such a line and turns it into a path. The escaping between
 * the two steps is what keeps a location with a line break in it on a single line, so both have to
 * agree on it.
 */
#include "playlistfile/XspfFormat.h"

#include <vector>

#include "playlistfile/M3uFormat.h"
#include "playlistfile/PlaylistCodec.h"
#include "text/Blanks.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
    "  <trackList>\n";
constexpr std::string_view kTail = "  </trackList>\n</playlist>\n";

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimXmlSpace(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A URL is kept as it is, a song under the playlist's folder becomes a relative percent-encoded
// path, and any other becomes a file URI. XML escaping is not done here; appendElement() adds it.
std::string locationOf(std::string_view path, WrittenPlace place) {
    if (startsWithUrlScheme(path)) return std::string(path);
    if (const auto relative = pathUnderFolder(path, place.folder))
        return percentEncodedPath(*relative);
    return fileUriOf(path);
}

void appendElement(std::string& out, std::string_view name, std::string_view utf8) {
    out += "      <";
    out += name;
    out += '>';
    appendXmlText(out, utf8);
    out += "</";
    out += name;
    out += ">\n";
}

// A piece of markup from `at` (a "<"): where it ends, after its last byte.
std::size_t endOfMarkup(std::string_view xml, std::size_t at) {
    // A construct that is never closed runs to the end of the text, which ends the caller's scan.
    const auto past = [&](std::string_view close) {
        const std::size_t end = xml.find(close, at);
        return end == std::string_view::npos ? xml.size() : end + close.size();
    };
    const std::string_view rest = xml.substr(at);
    if (rest.starts_with("<!--")) return past("-->");
    if (rest.starts_with("<![CDATA[")) return past("]]>");
    if (rest.starts_with("<?")) return past("?>");
    // A ">" inside a quoted attribute value does not end the tag: in <a b="x>y"> the tag ends at
    // the second ">".
    char quote = 0;
    for (std::size_t i = at + 1; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return xml.size();
}

// A tag's local name (without its prefix) and kind.
struct Tag {
    std::string_view name;
    bool closing = false;
    bool empty = false;  // <name/>
};
std::optional<Tag> tagOf(std::string_view markup) {
    // Declarations, comments and processing instructions are no tags, nor is anything too short to
    // hold a name.
    if (markup.size() < 3 || markup[1] == '!' || markup[1] == '?') return std::nullopt;
    Tag tag;
    std::size_t i = 1;
    if (markup[i] == '/') {
        tag.closing = true;
        ++i;
    }
    std::size_t end = i;
    while (end < markup.size() && !isXmlSpace(markup[end]) && markup[end] != '/' &&
           markup[end] != '>')
        ++end;
    tag.name = markup.substr(i, end - i);
    // Only the part after the colon is compared, so "</x:location>" gives the name "location" with
    // `closing` set, whatever the prefix.
    if (const std::size_t colon = tag.name.rfind(':'); colon != std::string_view::npos)
        tag.name.remove_prefix(colon + 1);
    tag.empty = markup.ends_with("/>");
    return tag;
}

// The character data of a location as one line of escaped text: CDATA escaped, a line
// break or a TAB as its character reference.
void appendAsOneLine(std::string& line, std::string_view data, bool raw) {
    // The line reader ends a line at a lone CR as well as at an LF, so both are replaced. `raw` is
    // set for CDATA, where "&" and "<" stand for themselves; in ordinary text they are already
    // escaped, and escaping "&amp;" again would change the path.
    for (const char c : data) {
        if (c == '\n') {
            line += "&#10;";
        } else if (c == '\r') {
            line += "&#13;";
        } else if (raw && c == '&') {
            line += "&amp;";
        } else if (raw && c == '<') {
            line += "&lt;";
        } else {
            line += c;
        }
    }
}

class XspfCodec final : public PlaylistCodec {
  public:
    bool writesTrackInfo() const override { return true; }

    PlaylistBytes write(const std::vector<SavedRow>& rows, WrittenPlace place) const override {
        PlaylistBytes out;
        out.bytes.append(kHead);
        for (const SavedRow& row : rows) {
            out.bytes += "    <track>\n";
            appendElement(out.bytes, "location", locationOf(row.path, place));
            // Unknown values are left out as whole elements; only the location is always written.
            if (!row.title.empty()) appendElement(out.bytes, "title", row.title);
            if (!row.artist.empty()) appendElement(out.bytes, "creator", row.artist);
            // XSPF durations are in milliseconds: 215 seconds are written as 215000.
            if (row.seconds >= 0)
                appendElement(out.bytes, "duration", std::to_string(row.seconds * 1000));
            out.bytes += "    </track>\n";
        }
        out.bytes.append(kTail);
        return out;
    }

    LineReading read(std::string_view line, std::size_t, std::string_view folder) const override {
        LineReading reading;
        const std::string text = xmlTextOf(line);
        // Trimmed after unescaping, because a line break around the location arrives as a
        // character reference: "&#10; a.mp3&#10;" becomes "a.mp3" only in this order.
        const std::string_view location = trimXmlSpace(text);
        if (location.empty()) return reading;
        // From here on the line is a song, so each early return below reports one that names no
        // local file rather than no song.
        reading.kind = LineReading::Kind::NotAFile;
        if (!canNameAFile(location)) return reading;
        if (location.size() >= 5 &&
            (location.substr(0, 5) == "file:" || location.substr(0, 5) == "FILE:")) {
            std::optional<std::string> path = pathOfFileUri(location);
            if (!path || !canNameAFile(*path)) return reading;
            reading.kind = LineReading::Kind::Path;
            reading.path = withoutDotComponents(*path);
            return reading;
        }
        if (startsWithUrlScheme(location)) return reading;
        const std::string decoded = percentDecoded(location);
        // Checked again because "%00" becomes a NUL only when decoded.
        if (!canNameAFile(decoded)) return reading;
        reading.kind = LineReading::Kind::Path;
        reading.path = pathFromFolder(folder, decoded);
        // The undecoded text is kept as a second choice, for a file whose name really holds a
        // percent sequence: "a%20b.mp3" is tried as "a b.mp3" first, then as written. When both
        // give the same path there is no fallback.
        std::string plain = pathFromFolder(folder, location);
        if (plain != reading.path) reading.fallbacks.push_back(std::move(plain));
        return reading;
    }

    bool readsWholeFile(std::string_view) const override { return true; }

    // One line per track that has a location: the first location's escaped text.
    std::string linesOfWholeFile(std::string_view xml) const override {
        std::string lines;
        int tracks = 0;           // <track> elements open
        bool taken = false;       // the open track's location is read
        bool inLocation = false;  // between <location> and </location>
        std::string line;
        std::size_t i = 0;
        while (i < xml.size()) {
            const std::size_t lt = xml.find('<', i);
            const std::size_t textEnd = lt == std::string_view::npos ? xml.size() : lt;
            // Text is added piece by piece, so a comment or a CDATA section inside a location does
            // not break it: a<![CDATA[b&c]]>d gives "ab&amp;cd".
            if (inLocation) appendAsOneLine(line, xml.substr(i, textEnd - i), false);
            if (lt == std::string_view::npos) break;
            const std::size_t end = endOfMarkup(xml, lt);
            const std::string_view markup = xml.substr(lt, end - lt);
            i = end;
            if (markup.starts_with("<![CDATA[")) {
                if (inLocation) {
                    std::string_view data = markup.substr(9);
                    // The closing mark is absent when the section runs to the end of the text.
                    if (data.ends_with("]]>")) data.remove_suffix(3);
                    appendAsOneLine(line, data, true);
                }
                continue;
            }
            const std::optional<Tag> tag = tagOf(markup);
            if (!tag) continue;
            if (tag->name == "track") {
                if (tag->closing) {
                    // A stray closing tag must not take the depth below zero, or the next track's
                    // location would be ignored.
                    if (tracks > 0) --tracks;
                    taken = false;
                } else if (!tag->empty) {
                    ++tracks;
                    taken = false;
                }
            } else if (tag->name == "location" && tracks > 0) {
                // Later locations of the same track are passed over, so a track gives at most one
                // line. An empty <location/> does not count as the first.
                if (!tag->closing && !tag->empty && !taken) {
                    inLocation = true;
                    line.clear();
                } else if (tag->closing && inLocation) {
                    inLocation = false;
                    taken = true;
                    // A line is added only at the closing tag; a location cut off by the end of
                    // the text gives none.
                    lines += line;
                    lines += '\n';
                }
            }
        }
        return lines;
    }
};

}  // namespace

const PlaylistCodec& xspfCodec() {
    static const XspfCodec codec;
    return codec;
}

void appendXmlText(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = decodeUtf8At(utf8, i);
        const char byte = utf8[i];
        // Tested before the byte itself, so a byte that is not valid UTF-8 becomes the replacement
        // character and the document stays valid UTF-8.
        if (c.value >= kInvalidByteBase) {
            // XML 1.0 forbids most control characters even as references; TAB and line breaks,
            // which it allows, become spaces too.
            out += "\xEF\xBF\xBD";
        } else if (static_cast<unsigned char>(byte) < 0x20) {
            out += ' ';
        } else if (byte == '&') {
            out += "&amp;";
        } else if (byte == '<') {
            out += "&lt;";
        } else if (byte == '>') {
            out += "&gt;";
        } else if (byte == '"') {
            out += "&quot;";
        } else if (byte == '\'') {
            out += "&apos;";
        } else {
            out.append(utf8.substr(i, c.length));
        }
        i += c.length;
    }
}

std::string xmlTextOf(std::string_view escaped) {
    static constexpr struct {
        std::string_view name;
        char c;
    } kEntities[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    // One pass, with no second look at what was produced: "&amp;lt;" gives "&lt;", not "<".
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '&') {
            out += escaped[i];
            continue;
        }
        const std::string_view rest = escaped.substr(i + 1);
        bool done = false;
        for (const auto& entity : kEntities) {
            if (rest.starts_with(entity.name)) {
                out += entity.c;
                // Moves to the entity's ";", which the loop's own step then passes.
                i += entity.name.size();
                done = true;
                break;
            }
        }
        if (done) continue;
        if (rest.starts_with('#')) {
            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            std::size_t k = hex ? 2 : 1;
            std::uint32_t value = 0;
            const std::size_t first = k;
            // Eight digits, decimal or hexadecimal, fit in 32 bits, so `value` cannot overflow. A
            // longer number fails the ";" test below and stays as text.
            while (k < rest.size() && k - first < 8) {
                const char d = rest[k];
                int digit = -1;
                if (d >= '0' && d <= '9') digit = d - '0';
                if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
                if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
                if (digit < 0) break;
                value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
                ++k;
            }
            // Zero, surrogates and values past the last Unicode character are refused. For
            // "&#x41;", `k` stops at 4 with `value` 65, "A" is added, and `i` moves by 5 to the
            // ";".
            if (k > first && k < rest.size() && rest[k] == ';' && value > 0 && value <= 0x10FFFF &&
                !(value >= 0xD800 && value <= 0xDFFF)) {
                char buffer[4];
                out.append(buffer, encodeUtf8(static_cast<char32_t>(value), buffer));
                i += k + 1;
                continue;
            }
        }
        // Whatever was not recognised keeps its "&", and the characters after it are copied as
        // they come: "&nbsp;" stays "&nbsp;".
        out += '&';
    }
    return out;
}

}  // namespace kelvor
