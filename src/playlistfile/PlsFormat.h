#pragma once

// The PLS playlist format (version 2), an INI file that players share.
//
// Written: UTF-8, LF after every line: "[playlist]", then per song numbered from 1
// "FileN=" (the line playerLineOf() gives), "TitleN=" (the song's label) and "LengthN="
// (seconds, -1 when not known), then "NumberOfEntries=" and "Version=2".
//
// Read: each "FileN=" line (the key in any case, blanks around it) is a song, in the
// order of the file, its value read as readPlayerLine() says; every other line names
// no song.

namespace kelvor {

class PlaylistCodec;

// Reads and writes .pls files.
const PlaylistCodec& plsCodec();

}  // namespace kelvor
