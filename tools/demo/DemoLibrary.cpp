/*
 * Builds a small music library from word tables and writes it to disk with the settings that name
 * it. demoPlan turns the tables into a list of songs without touching the disk, songFile turns one
 * song into the bytes of an MP3 file, and writeDemo takes a plan and does the writing. The text of
 * both settings files is gathered in memory on the way, and autodj.ini is written last. Its
 * presence therefore marks a finished demo or a user's own settings, and either one makes
 * writeDemo stop before it writes anything.
 */
#include "demo/DemoLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "mp3builder/Mp3Builder.h"

namespace kelvor::demo {

namespace {

namespace fs = std::filesystem;

// The longest value the settings reader returns whole.
constexpr std::size_t kLongestSettingValue = 254;

// The word lists a category's songs are made from. None of the three lists may be empty, because
// demoPlan takes remainders by their sizes.
struct CategoryWords {
    // Serves as the folder name below the library root too, so it must be valid in a path.
    const char* name;
    std::vector<const char*> artists;
    std::vector<const char*> firstWords;   // title = first word, a blank, second word
    std::vector<const char*> secondWords;  // firstWords × secondWords = the song count
    // The subfolder of song j, or nullptr for the category's own folder.
    const char* (*subfolder)(int j);
};

// Built on the first call and kept, so the reference stays valid. The escaped names must come out
// as UTF-8 bytes, since latin1Of and songFile read them as such.
const std::vector<CategoryWords>& categoryWords() {
    static const std::vector<CategoryWords> words = {
        {"Rock",
         {"Iron Orchard", "The Static Pilots", "Nora Vell", "Grimsby Falls", "Red Alder",
          "Hollow Kings"},
         {"Electric", "Broken", "Midnight", "Wild", "Silver", "Burning"},
         {"Highway", "Heart", "Thunder", "Road", "Sky", "Engine", "River"},
         [](int j) -> const char* { return j >= 32 ? "Live" : nullptr; }},
        {"Jazz",
         {"Odette Lambert Trio", "Sam Kirrow", "The Blue Hour Quartet", "L\u00e9a Montcalm",
          "Marcus Devane"},
         {"Blue", "Late", "Smoky", "Velvet", "Autumn"},
         {"Nocturne", "Waltz", "Serenade", "Avenue", "Moon", "Blues"},
         [](int j) -> const char* { return j % 5 == 4 ? "Quartet" : nullptr; }},
        {"Blues",
         {"Delta Joe Haskins", "Ruby Calloway", "Muddy Fork Band", "Willie Stroud"},
         {"Muddy", "Lonesome", "Crossroad", "Rainy"},
         {"Train", "Morning", "Shuffle", "Porch", "Woman", "Boogie"},
         [](int) -> const char* { return nullptr; }},
        {"Electro",
         {"Pixel Tide", "N\u00f8va", "Synth\u00e9tique", "Lumen Drift", "Ohm Garden"},
         {"Neon", "Binary", "Digital", "Pulse", "Orbit", "Quantum"},
         {"Dream", "Circuit", "Wave", "Signal", "Runner", "Grid"},
         [](int j) -> const char* { return j >= 24 ? "Remixes/Club" : nullptr; }},
        {"Chanson",
         {"H\u00e9l\u00e8ne Vasseur", "Ren\u00e9 Duch\u00e2tel", "Les Fr\u00e8res Aub\u00e9pine",
          "Zo\u00e9 Marchetti", "Fran\u00e7oise Delorme"},
         {"Caf\u00e9", "Rendez-vous", "Chanson", "Valse", "Soir\u00e9e", "Lettre", "R\u00eave"},
         {"\u00e0 Paris", "d'\u00e9t\u00e9", "de minuit", "pour Am\u00e9lie"},
         [](int j) -> const char* { return j >= 20 ? "Ann\u00e9es 60" : nullptr; }},
        {"Monde",
         {"\u685c\u4e95\u30df\u30ca",
          "\u041e\u043b\u044c\u0433\u0430 \u0412\u0435\u0442\u0440\u043e\u0432\u0430",
          "Ana Ferreira",
          "\u0392\u03b1\u03c3\u03af\u03bb\u03b7\u03c2 \u0394\u03ae\u03bc\u03bf\u03c5",
          "Niko V\u00e4is\u00e4nen"},
         {"\u6771\u4eac", "\u041c\u043e\u0441\u043a\u0432\u0430", "Lisboa",
          "\u0391\u03b8\u03ae\u03bd\u03b1", "Helsinki"},
         {"I", "II", "III", "IV", "V"},
         [](int) -> const char* { return nullptr; }},
    };
    return words;
}

// Keeps file names in song order when sorted: 7 becomes "07". That holds up to 99 songs; the
// largest category here has 6 × 7 = 42.
std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string reason(int error) {
    return std::strerror(error);
}

// Writes a new file; false with errno set when it exists already or cannot be made.
bool writeNewFile(const std::string& path, const std::string& content) {
    // O_EXCL makes the test for an existing file and its creation one step, so a file that another
    // program makes in between is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    // One write may take only part of the content, so done tracks where the next one starts.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            // A signal came before anything was written, so the same piece is tried again.
            if (errno == EINTR) continue;
            // Closing and unlinking can change errno, which the caller reads for its message. The
            // partial file is removed because a later run would find it and keep it as a finished
            // one.
            const int error = errno;
            ::close(fd);
            ::unlink(path.c_str());
            errno = error;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on closing, so this failure removes the file as
    // well.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
        return false;
    }
    return true;
}

// lstat does not follow links, so a link whose target is gone still counts as existing, in line
// with O_EXCL in writeNewFile.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// ISO-8859-1 bytes have the same values as the first 256 Unicode characters, so widening each one
// is the whole conversion.
std::u16string utf16Of(const std::string& latin1) {
    std::u16string out;
    // Without the cast a signed char would be extended: 0xE9 would become 0xFFE9 instead of
    // 0x00E9.
    for (const char c : latin1) out.push_back(static_cast<unsigned char>(c));
    return out;
}

// Cuts the last four characters, the length of ".mp3", without looking at them. A name of four or
// fewer gives an empty key.
std::string cueKey(const std::string& fileName) {
    return fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

}  // namespace

// Everything follows from the song's position j, with no random choice. In Rock, j = 7 gives "08 -
// The Static Pilots - Broken Heart.mp3", in UTF-16, three seconds long, named in the cue file and
// without an ID3v1 tag.
std::vector<DemoCategory> demoPlan() {
    std::vector<DemoCategory> plan;
    for (const CategoryWords& w : categoryWords()) {
        DemoCategory category{w.name, {}};
        const int count = static_cast<int>(w.firstWords.size() * w.secondWords.size());
        for (int j = 0; j < count; ++j) {
            DemoSong song;
            const char* sub = w.subfolder(j);
            song.folder = sub ? std::string(w.name) + "/" + sub : std::string(w.name);
            song.artist = w.artists[j % w.artists.size()];
            // Counts like an odometer: the first word changes with each song, the second after a
            // full round of first words. Each pair comes up once, so titles do not repeat within a
            // category.
            song.title = std::string(w.firstWords[j % w.firstWords.size()]) + " " +
                         w.secondWords[(j / w.firstWords.size()) % w.secondWords.size()];
            song.fileName = twoDigits(j + 1) + " - " + song.artist + " - " + song.title + ".mp3";
            // Both texts must fit, as one encoding serves the whole song. This is decided per
            // song, not per category: in Monde, Ana Ferreira with a Lisboa title still passes.
            const bool latin1 = latin1Of(song.artist) && latin1Of(song.title);
            song.encoding = !latin1      ? TextEncoding::Utf8v24
                            : j % 9 == 7 ? TextEncoding::Utf16
                                         : TextEncoding::Latin1;
            song.withV1 = latin1 && j % 4 == 1;
            song.withCue = j % 5 == 2;
            // Gives 2 to 9 seconds. As 7 and 8 share no factor, eight songs in a row have eight
            // different lengths.
            song.seconds = 2 + (j * 7) % 8;
            category.songs.push_back(std::move(song));
        }
        plan.push_back(std::move(category));
    }
    return plan;
}

// Only the lead bytes 0xC2 and 0xC3 encode U+0080 to U+00FF. For é, the bytes C3 A9 give (3 << 6)
// | 0x29 = 0xE9. A lead byte at the end of the text, or one without a continuation byte after it,
// gives nullopt. Empty text gives an empty string, not nullopt.
std::optional<std::string> latin1Of(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            out.push_back(static_cast<char>(((c & 0x03) << 6) | (next & 0x3F)));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The order is tag, audio, then the optional ID3v1 tag. UTF-8 songs take a branch of their own,
// because ID3v2.4 writes frame sizes differently from the frames used further down.
std::vector<std::uint8_t> songFile(const DemoSong& song) {
    using namespace kelvor::mp3;
    // MPEG-1 Layer III, 32 kbit/s (index 1), 44100 Hz, no padding, mono, original.
    const Bytes header = mpegHeader(0xFB, 0x10, 0xC4);
    // Bits wanted divided by the bits in a frame, rounded to the nearest whole frame: three
    // seconds are 96000 / 832 = 115.4, so 115 frames.
    const auto frameCount = static_cast<std::size_t>(
        std::lround(song.seconds * kBitrate * 1000.0 / (8.0 * kFrameSize)));
    if (song.encoding == TextEncoding::Utf8v24) {
        // The 3 marks the text as UTF-8. The 64 zero bytes are padding and belong to the body, so
        // the tag's size counts them.
        const Bytes body = concat({frame24("TIT2", encodedText(3, song.title)),
                                   frame24("TPE1", encodedText(3, song.artist)),
                                   frame24("TALB", encodedText(3, "Kelvor demo")), Bytes(64, 0)});
        return concat({id3v2TagOf(4, 0, body), silentFrames(header, kFrameSize, frameCount)});
    }
    // The question mark is used only for a song whose encoding does not fit its texts. demoPlan
    // makes none, as it picks these encodings only after both texts convert.
    const std::string artist = latin1Of(song.artist).value_or("?");
    const std::string title = latin1Of(song.title).value_or("?");
    std::vector<Bytes> frames;
    if (song.encoding == TextEncoding::Utf16) {
        frames = {utf16Frame("TIT2", utf16Of(title)), utf16Frame("TPE1", utf16Of(artist))};
    } else {
        frames = {textFrame("TIT2", title), textFrame("TPE1", artist)};
    }
    // The album is plain ASCII, so it goes in as ISO-8859-1 even when the other frames are UTF-16.
    frames.push_back(textFrame("TALB", "Kelvor demo"));
    Mp3Builder file;
    file.add(id3v2Tag(frames, 64)).add(silentFrames(header, kFrameSize, frameCount));
    // Readers look for ID3v1 in the last 128 bytes of a file, so it must be added after the audio.
    if (song.withV1) {
        file.add(id3v1(Id3v1Fields{
            .title = title.substr(0, 30), .artist = artist.substr(0, 30), .album = "Kelvor demo"}));
    }
    return file.bytes();
}

std::optional<std::string> defaultLibraryRoot() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty value fails this test too and falls through to HOME, as an unset one does.
    if (data != nullptr && data[0] == '/') return std::string(data) + "/kelvor/demo";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return std::nullopt;
    return std::string(home) + "/.local/share/kelvor/demo";
}

// A failure midway leaves the songs written so far but no autodj.ini, so the call can be repeated:
// songs are written over, and a cue.ini that is already there is kept.
DemoOutcome writeDemo(const std::vector<DemoCategory>& plan, const std::string& libraryRoot,
                      const std::string& settingsFolder) {
    using Kind = DemoOutcome::Kind;
    const std::string autodj = settingsFolder + "/autodj.ini";
    if (exists(autodj)) {
        return {Kind::SettingsExist, autodj +
                                         " already exists: nothing was written, so the "
                                         "settings in it stay as they are"};
    }
    std::string style =
        "; The demo library's categories. Replace these folders with your own.\n"
        "[style]\n";
    std::string cue = "[cue]\n";
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const std::string folder = libraryRoot + "/" + plan[i].name;
        // All folders are measured before the first file is made, so a root that is too long
        // leaves nothing behind. The size is in bytes, so an accented letter in UTF-8 counts
        // twice; 254 still passes.
        if (folder.size() > kLongestSettingValue) {
            return {Kind::Failed, folder + " is longer than " +
                                      std::to_string(kLongestSettingValue) +
                                      " bytes, more than autodj.ini can hold"};
        }
        // Keys count from 1 in plan order, so Rock is 1 and Monde is 6.
        style += std::to_string(i + 1) + "=" + folder + "\n";
    }

    std::size_t songs = 0;
    for (const DemoCategory& category : plan) {
        for (const DemoSong& song : category.songs) {
            const std::string folder = libraryRoot + "/" + song.folder;
            std::error_code ec;
            // Makes nested levels such as Electro/Remixes/Club in one call and accepts folders
            // that exist already.
            fs::create_directories(folder, ec);
            if (ec) return {Kind::Failed, "cannot make " + folder + ": " + ec.message()};
            const std::string path = folder + "/" + song.fileName;
            const std::vector<std::uint8_t> bytes = songFile(song);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // Closing flushes the buffer, so it has to come before the test: a full disk may show
            // only now. A failed open leaves the stream failed too, so one test covers opening,
            // writing and closing.
            out.close();
            if (!out) return {Kind::Failed, "cannot write " + path};
            // The key has neither folder nor extension, for example "03 - Nora Vell - Midnight
            // Highway=1".
            if (song.withCue) cue += cueKey(song.fileName) + "=1\n";
            ++songs;
        }
    }

    std::string message = "demo library: " + std::to_string(songs) + " songs in " +
                          std::to_string(plan.size()) + " categories under " + libraryRoot;
    std::error_code made;
    fs::create_directories(settingsFolder, made);
    if (made) return {Kind::Failed, "cannot make " + settingsFolder + ": " + made.message()};
    const std::string cueFolder = settingsFolder + "/CUE";
    const std::string cueFile = cueFolder + "/cue.ini";
    // An existing folder is fine. Only one level is made here, which is enough because
    // settingsFolder was made just above.
    if (::mkdir(cueFolder.c_str(), 0755) != 0 && errno != EEXIST) {
        return {Kind::Failed, "cannot make " + cueFolder + ": " + reason(errno)};
    }
    // An existing cue.ini is no failure: it is kept and the run goes on. errno must be read before
    // any other call that could change it.
    if (writeNewFile(cueFile, cue)) {
        message += "\nwritten: " + cueFile;
    } else if (errno == EEXIST) {
        message += "\nkept as it is: " + cueFile;
    } else {
        return {Kind::Failed, "cannot write " + cueFile + ": " + reason(errno)};
    }
    // The test at the start may be out of date by now, so the file is again created only if
    // absent. At this point the songs are already on disk.
    if (!writeNewFile(autodj, style)) {
        if (errno == EEXIST) {
            return {Kind::SettingsExist, autodj + " appeared meanwhile: it stays as it is"};
        }
        return {Kind::Failed, "cannot write " + autodj + ": " + reason(errno)};
    }
    message += "\nwritten: " + autodj;
    return {Kind::Written, message};
}

}  // namespace kelvor::demo
