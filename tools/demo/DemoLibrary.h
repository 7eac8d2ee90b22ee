#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The demo library of the first start: a few categories of small, silent MP3 files with
// real tags, and the settings files that name them.
namespace kelvor::demo {

// How a song's tag holds its texts: ID3v2.3 in ISO-8859-1 or in UTF-16, or ID3v2.4 in
// UTF-8 (texts in any script, for the full reader).
enum class TextEncoding { Latin1, Utf16, Utf8v24 };

struct DemoSong {
    std::string folder;    // below the library root: "Rock" or "Rock/Live"
    std::string fileName;  // UTF-8, extension included
    std::string artist;    // UTF-8; every character in ISO-8859-1 but in Utf8v24
    std::string title;     // UTF-8; every character in ISO-8859-1 but in Utf8v24
    TextEncoding encoding = TextEncoding::Latin1;  // of the ID3v2 texts
    bool withV1 = false;   // an ID3v1 tag at the end as well (only of ISO-8859-1 texts)
    bool withCue = false;  // named in CUE/cue.ini
    int seconds = 0;       // the length of its silence
};

struct DemoCategory {
    std::string name;  // the folder below the library root
    std::vector<DemoSong> songs;
};

// The audio every song has: MPEG-1 Layer III, 32 kbit/s, 44100 Hz, mono, no padding,
// so each frame is 104 bytes.
inline constexpr int kBitrate = 32;
inline constexpr int kSampleRate = 44100;
inline constexpr std::size_t kFrameSize = 104;

// The same plan on every run.
std::vector<DemoCategory> demoPlan();

// ISO-8859-1 bytes of UTF-8 text whose characters all lie below U+0100; nullopt for
// any other text.
std::optional<std::string> latin1Of(const std::string& utf8);

// The bytes of one song's file.
std::vector<std::uint8_t> songFile(const DemoSong& song);

// $XDG_DATA_HOME/kelvor/demo, or ~/.local/share/kelvor/demo when XDG_DATA_HOME is not
// set to an absolute path; nullopt with neither that nor HOME.
std::optional<std::string> defaultLibraryRoot();

struct DemoOutcome {
    enum class Kind { Written, SettingsExist, Failed } kind = Kind::Failed;
    std::string message;  // what was written, or what went wrong, for the user
};

// Writes the plan's files under libraryRoot, then CUE/cue.ini (only when there is none)
// and autodj.ini in settingsFolder, made when it is not there yet. Writes nothing at
// all when settingsFolder already holds an autodj.ini (SettingsExist): a user's own
// settings are never replaced.
DemoOutcome writeDemo(const std::vector<DemoCategory>& plan, const std::string& libraryRoot,
                      const std::string& settingsFolder);

}  // namespace kelvor::demo
