// The playlists this program writes (M3U8, PLS, XSPF), read by real players (mpv, VLC)
// and by this program, and M3U8 files written the way players write them, read by this
// program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "playlistfile/M3uFormat.h"

#include "playlistfile/PlaylistFiles.h"
#include "support/Mp3Builder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// The program `name` on the PATH, or the empty text.
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, colon - start) + "/" + name;
        if (colon > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = colon + 1;
    }
    return {};
}

// What a program wrote on its standard output (and, with `withErrors`, its standard
// error in the same stream; else that is dropped), run from the root folder with no
// input.
struct Run {
    int status = -1;
    std::string out;
};
Run runProgram(const std::vector<std::string>& args, bool withErrors = false) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 0);
        ::dup2(pipeEnds[1], 1);
        ::dup2(withErrors ? pipeEnds[1] : devNull, 2);
        ::close(pipeEnds[0]);
        if (::chdir("/") != 0) ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    Run run;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        run.out.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

// The paths mpv opens from the playlist, in order: no audio or video output, no
// configuration of the machine's user, a hundredth of a second of each song.
std::vector<std::string> pathsMpvPlays(const std::string& mpv, const std::string& playlist,
                                       int& status) {
    const Run run =
        runProgram({mpv, "--no-config", "--ao=null", "--vo=null", "--no-video", "--idle=no",
                    "--msg-level=all=no,term-msg=info", "--term-playing-msg=PLAYING ${path}",
                    "--length=0.01", "--playlist=" + playlist});
    status = run.status;
    std::vector<std::string> paths;
    std::size_t pos = 0;
    while (pos < run.out.size()) {
        const std::size_t end = std::min(run.out.find('\n', pos), run.out.size());
        const std::string line = run.out.substr(pos, end - pos);
        if (line.starts_with("PLAYING ")) paths.push_back(line.substr(8));
        pos = end + 1;
    }
    return paths;
}

// A small MP3 that a player decodes without an error: a tag and a second of silence at
// 128 kbit/s (frames of zero side information and data).
void writeSong(const std::string& path, const std::string& title, int frames = 40) {
    fs::create_directories(fs::path(path).parent_path());
    Mp3Builder b;
    b.add(id3v2Tag({textFrame("TIT2", title)}));
    for (int frame = 0; frame < frames; ++frame) b.add(cbr128Header()).fill(413);
    writeFile(path, b.bytes());
}

class M3uPlayersTest : public ::testing::Test {
  protected:
    PlaylistFileContext context() {
        return PlaylistFileContext{.prompts = prompts, .slotNames = slots};
    }

    TempDir dir;
    SlotNames slots;
    ScriptedPrompts prompts;
    Playlist playlist;
    PlaylistFileState state;
    const std::string mpv = onPath("mpv");
};

TEST_F(M3uPlayersTest, MpvPlaysEverySongOfASavedM3u8) {
    if (mpv.empty()) GTEST_SKIP() << "mpv is not installed (tools/setup.sh installs it)";
    const std::vector<std::string> names = {
        "Rock/plain.mp3",
        "Rock/Caf\xC3\xA9 \xC3\x89t\xC3\xA9.mp3",
        "Rock/na\xC3\xAF"
        "ve \xE2\x80\x9Cquoted\xE2\x80\x9D & 'single' (1).mp3",
        "Rock/#hash %41 100%.mp3",
        "Rock/ leading space.mp3",
        "Rock/semi;colon,comma=eq.mp3",
        "Rock/tab\tinside.mp3",
        "Rock/back\\slash.mp3",
        "Caf\xC3\xA9 Lounge/\xE6\x97\xA5\xE6\x9C\xAC.mp3",
        "Caf\xC3\xA9 Lounge/latin1 caf\xE9.mp3",  // a name that is no UTF-8
    };
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(dir.file("music/" + name));
        writeSong(paths.back(), "t");
        playlist.table.appendRow({"Rock", "", "t", paths.back(), std::to_string(paths.size())});
    }
    const std::string list = dir.file("lists/mine.m3u8");
    fs::create_directories(dir.file("lists"));
    prompts.yesNoAnswers = {true};
    prompts.fileAnswers = {list};
    ASSERT_TRUE(cmdSAVE_Click(playlist, state, context()).caption.has_value());
    ASSERT_TRUE(contentOf(list).starts_with("#EXTM3U\n#EXTINF:1,t\n"));

    int status = -1;
    EXPECT_EQ(pathsMpvPlays(mpv, list, status), paths);
    EXPECT_EQ(status, 0);
}

// An M3U8 as players write them: a byte-order mark, CR LF, comment and extension
// lines, blank lines, paths relative to the playlist's folder and file:// URIs (one of
// them naming a file whose name is no UTF-8). The paths of its songs, in order.
std::vector<std::string> writeAPlayersM3u8(const TempDir& dir, std::string& list) {
    const std::string a = dir.file("music/Rock/a.mp3");
    const std::string b = dir.file("music/Pop/b \xC3\xA9.mp3");
    const std::string c = dir.file("lists/Jazz/c.mp3");
    const std::string d = dir.file("music/Rock/caf\xE9 #1.mp3");
    for (const std::string& p : {a, b, c, d}) writeSong(p, fs::path(p).stem().string());
    list = dir.write("lists/from a player.m3u8",
                     "\xEF\xBB\xBF#EXTM3U\r\n"
                     "#PLAYLIST:Mix\r\n"
                     "#EXTINF:1,Someone - a\r\n"
                     "../music/Rock/a.mp3\r\n"
                     "\r\n"
                     "#EXTINF:1,b\r\n"
                     "file://" +
                         dir.path() +
                         "/music/Pop/b%20%C3%A9.mp3\r\n"
                         "#EXTALB:An album\r\n"
                         "Jazz/c.mp3\r\n"
                         "file://" +
                         dir.path() + "/music/Rock/caf%E9%20%231.mp3\r\n");
    // Taken from the playlist's folder as the line says, "..\" and all.
    return {dir.file("lists/../music/Rock/a.mp3"), b, c, d};
}

TEST_F(M3uPlayersTest, AnM3u8WrittenTheWayPlayersWriteThemLoads) {
    std::string list;
    const std::vector<std::string> songs = writeAPlayersM3u8(dir, list);
    prompts.fileAnswers = {list};
    cmdOPEN_Click(playlist, state, context());
    EXPECT_TRUE(prompts.asked.size() == 1)
        << prompts.asked.back().title << ": " << prompts.asked.back().text;
    std::vector<std::string> loaded, titles;
    for (std::int64_t r = 0; r < playlist.table.rowCount(); ++r) {
        loaded.emplace_back(playlist.table.cell(r, kFilePath));
        titles.emplace_back(playlist.table.cell(r, kTitle));
    }
    EXPECT_EQ(loaded, songs);
    // Each title is the file's stem as Latin bytes in the tag, read as Windows-1252.
    EXPECT_EQ(titles, (std::vector<std::string>{"a", "b \u00C3\u00A9", "c", "caf\u00E9 #1"}));
}

TEST_F(M3uPlayersTest, MpvOpensTheSongsOfAPlayersM3u8ThatTheLoadFinds) {
    if (mpv.empty()) GTEST_SKIP() << "mpv is not installed (tools/setup.sh installs it)";
    std::string list;
    const std::vector<std::string> songs = writeAPlayersM3u8(dir, list);
    int status = -1;
    const std::vector<std::string> played = pathsMpvPlays(mpv, list, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(played.size(), songs.size()) << ::testing::PrintToString(played);
    for (std::size_t i = 0; i < played.size(); ++i)
        EXPECT_TRUE(fs::equivalent(played[i], songs[i])) << played[i] << " / " << songs[i];
}

// What a program wrote on its standard output and error together, run from the root
// folder with no input, ended after `seconds` (a player that hangs fails the test rather
// than the run).
std::string outputOf(std::vector<std::string> args, int seconds) {
    args.insert(args.begin(), {onPath("timeout"), "-k", "2", std::to_string(seconds)});
    return runProgram(args, true).out;
}

// The texts between `before` and `after` in `out`, in order.
std::vector<std::string> between(const std::string& out, const std::string& before,
                                 const std::string& after) {
    std::vector<std::string> found;
    for (std::size_t at = out.find(before); at != std::string::npos;
         at = out.find(before, at + 1)) {
        const std::size_t start = at + before.size();
        const std::size_t end = out.find(after, start);
        if (end == std::string::npos) break;
        found.push_back(out.substr(start, end - start));
    }
    return found;
}

// The files mpv opens from a playlist.
std::vector<std::string> filesMpvOpens(const std::string& mpv, const std::string& playlist) {
    const std::string out =
        outputOf({mpv, "--no-config", "--ao=null", "--vo=null", "--no-video", "--idle=no",
                  "--msg-level=all=no,term-msg=info", "--term-playing-msg=<<${path}>>",
                  "--length=0.01", "--playlist=" + playlist},
                 60);
    return between(out, "<<", ">>");
}

// The files VLC opens from a playlist: the local URIs its log says it opened, the
// playlist's own left out. VLC refuses to run as root; then it runs as nobody.
std::vector<std::string> filesVlcOpens(const std::string& cvlc, const std::string& playlist) {
    std::vector<std::string> args = {cvlc,
                                     "--play-and-exit",
                                     "-I",
                                     "dummy",
                                     "--aout",
                                     "dummy",
                                     "--vout",
                                     "dummy",
                                     "--no-video",
                                     "--no-audio",
                                     "--rate=1000",
                                     "--no-media-library",
                                     "--no-metadata-network-access",
                                     "--album-art=0",
                                     "--file-caching=0",
                                     "--no-auto-preparse",
                                     "-vv",
                                     playlist};
    if (::geteuid() == 0) {
        args.insert(args.begin(), {onPath("setpriv"), "--reuid=65534", "--regid=65534",
                                   "--clear-groups", onPath("env"), "HOME=/tmp"});
    }
    // The log names each input as its URI, so a line is one message.
    const std::string out = outputOf(args, 60);
    constexpr std::string_view kBefore = "main input debug: `", kAfter = "' successfully opened";
    std::vector<std::string> files;
    std::size_t pos = 0;
    while (pos < out.size()) {
        const std::size_t end = std::min(out.find('\n', pos), out.size());
        const std::string_view line = std::string_view(out).substr(pos, end - pos);
        pos = end + 1;
        const std::size_t at = line.find(kBefore);
        if (at == std::string_view::npos || !line.ends_with(kAfter)) continue;
        const std::string_view uri =
            line.substr(at + kBefore.size(), line.size() - kAfter.size() - at - kBefore.size());
        const std::optional<std::string> path = pathOfFileUri(uri);
        if (path && *path != playlist) files.push_back(*path);
    }
    return files;
}

// One hard name of the table: a file under the music folder beside the playlist.
struct HardName {
    const char* what;
    std::string name;
};
const std::vector<HardName>& hardNames() {
    static const std::vector<HardName> names = {
        {"plain", "Rock/plain.mp3"},
        {"accents NFC", "Rock/Caf\xC3\xA9 \xC3\x89t\xC3\xA9.mp3"},
        {"accents NFD", "Rock/Cafe\xCC\x81 E\xCC\x81te\xCC\x81.mp3"},
        {"quotes",
         "Rock/\"double\" 'single' \xE2\x80\x9C"
         "curly\xE2\x80\x9D.mp3"},
        {"#", "Rock/#1 hash.mp3"},
        {"%", "Rock/100% %41.mp3"},
        {"?", "Rock/why?.mp3"},
        {"*", "Rock/star*.mp3"},
        {"[", "Rock/[live] take.mp3"},
        {"blank first", "Rock/ leading.mp3"},
        {"blank last", "Rock/trailing.mp3 "},
        {"TAB", "Rock/tab\tinside.mp3"},
        {"line break", "Rock/two\nlines.mp3"},
        {"backslash", "Rock/back\\slash.mp3"},
        {"Japanese", "J-Pop/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.mp3"},
        {"emoji", "Rock/\xF0\x9F\x8E\xB8 guitar.mp3"},
        {"Latin-1 bytes",
         "Rock/caf\xE9"
         " latin.mp3"},
        {"250 bytes", "Rock/" + std::string(246, 'n') + ".mp3"},
    };
    return names;
}

// Every hard name of the table saved by this program as M3U8, PLS and XSPF beside the
// music, read back by this program and by each player the machine has: every song
// opens, and no player is sent to another file. A category reached through a symlink
// and ".." is in it: "Link/../Other" is, for the kernel, the "Other" beside the link's
// target, while a player that drops "Link/.." from the text would open the decoy
// "Other" beside the link.
TEST_F(M3uPlayersTest, EveryPlayerOpensEverySongOfEveryFormatThisProgramWrites) {
    std::vector<std::string> what, written, real;
    for (const HardName& h : hardNames()) {
        what.push_back(h.what);
        written.push_back(dir.file("music/" + h.name));
        writeSong(written.back(), h.what, 4);
    }
    writeSong(dir.file("elsewhere/deep/Other/far.mp3"), "far", 4);
    writeSong(dir.file("music/Other/far.mp3"), "decoy", 4);
    fs::create_directories(dir.file("elsewhere/deep/Real"));
    fs::create_directory_symlink(dir.file("elsewhere/deep/Real"), dir.file("music/Link"));
    what.push_back("symlink and ..");
    written.push_back(dir.file("music/Link/../Other/far.mp3"));
    real = written;
    real.back() = dir.file("elsewhere/deep/Other/far.mp3");
    // VLC runs as nobody under root: the folders have to let it in.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec |
                                    fs::perms::others_exec | fs::perms::group_read |
                                    fs::perms::others_read);
    for (std::size_t i = 0; i < written.size(); ++i)
        playlist.table.appendRow({"Rock", "", what[i], written[i], std::to_string(i + 1)});

    // VLC takes about two seconds a song here whatever it is told (its own clock, not
    // the work): it runs only when asked for, with KELVOR_VLC_TESTS=1.
    const char* askedForVlc = std::getenv("KELVOR_VLC_TESTS");
    const std::string cvlc =
        askedForVlc != nullptr && std::string(askedForVlc) == "1" ? onPath("cvlc") : "";
    std::map<std::string, std::map<std::string, std::string>> table;  // case, then column
    for (const std::string format : {"m3u8", "pls", "xspf"}) {
        SCOPED_TRACE(format);
        const std::string list = dir.file("music/mine." + format);
        prompts.yesNoAnswers = {true};
        prompts.fileAnswers = {list};
        ASSERT_TRUE(cmdSAVE_Click(playlist, state, context()).caption.has_value());
        const std::string bytes = contentOf(list);
        EXPECT_EQ(bytes.find("/./"), std::string::npos);
        EXPECT_EQ(bytes.find("/../"), std::string::npos);
        EXPECT_NE(bytes.find("plain.mp3"), std::string::npos);
        EXPECT_EQ(bytes.find(dir.file("music/Rock/plain.mp3")), std::string::npos)
            << "a song under the playlist's folder is relative";

        Playlist back;
        PlaylistFileState backState;
        prompts.fileAnswers = {list};
        prompts.asked.clear();
        cmdOPEN_Click(back, backState, context());
        EXPECT_EQ(prompts.asked.size(), 1u) << prompts.asked.back().text;
        std::vector<std::string> loaded;
        for (std::int64_t r = 0; r < back.table.rowCount(); ++r)
            loaded.emplace_back(back.table.cell(r, kFilePath));
        EXPECT_EQ(loaded, real);

        const auto check = [&](const std::string& player, const std::vector<std::string>& opened) {
            const std::string column = player + " " + format;
            for (std::size_t i = 0; i < real.size(); ++i) {
                bool ok = false;
                for (const std::string& o : opened) {
                    std::error_code error;
                    if (fs::equivalent(o, real[i], error)) ok = true;
                }
                table[what[i]][column] = ok ? "ok" : "MISSED";
                EXPECT_TRUE(ok) << player << " did not open " << what[i];
            }
            for (const std::string& o : opened) {
                std::error_code error;
                EXPECT_FALSE(fs::equivalent(o, dir.file("music/Other/far.mp3"), error))
                    << player << " opened the decoy";
            }
            EXPECT_EQ(opened.size(), real.size()) << player << ::testing::PrintToString(opened);
        };
        if (!mpv.empty() && format != "xspf") check("mpv", filesMpvOpens(mpv, list));
        if (!cvlc.empty()) check("vlc", filesVlcOpens(cvlc, list));
    }
    if (mpv.empty()) std::cout << "mpv is not installed: its columns are left out\n";
    if (cvlc.empty())
        std::cout << "VLC (cvlc) not run (not installed, or KELVOR_VLC_TESTS=1 not set): its "
                     "columns are left out\n";
    for (const auto& [name, columns] : table) {
        std::cout << name << ":";
        for (const auto& [column, result] : columns) std::cout << " " << column << "=" << result;
        std::cout << "\n";
    }
}

}  // namespace
}  // namespace kelvor::test
