#pragma once

#include <string>
#include <string_view>

// The XSPF playlist format (XML Shareable Playlist Format, version 1).
//
// Written: UTF-8 XML, LF line ends: <playlist version="1" xmlns="http://xspf.org/ns/0/">
// <trackList>, then per song a <track> with <location> (a relative reference for a
// song under the playlist's folder, a file:// URI otherwise, a URL as it is), <title>
// and <creator> when the row has them, and <duration> in milliseconds when the playing
// time is known. Texts are escaped for XML; a byte that is not UTF-8 and a control
// character, which XML cannot hold, become U+FFFD and a space.
//
// Read: the first <location> of each <track> (any namespace prefix; entities,
// character references and CDATA taken), a small reader of its own that needs no
// well-formed file: comments, processing instructions and declarations are passed
// over. A location is a file:// URI, another URL (no local file), or a reference from
// the playlist's folder, percent escapes decoded (the text as it stands tried next).

namespace kelvor {

class PlaylistCodec;

// Reads and writes .xspf files.
const PlaylistCodec& xspfCodec();

// `utf8` with "&", "<", ">", '"' and "'" as XML entities, on one line as above.
void appendXmlText(std::string& out, std::string_view utf8);

// The text of XML character data: the five entities and character references ("&#233;",
// "&#xE9;") decoded; any other "&" stays as it is.
std::string xmlTextOf(std::string_view escaped);

}  // namespace kelvor
