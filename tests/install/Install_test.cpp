#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

const std::string kAppId = KELVOR_APP_ID;
const std::string kLicence = KELVOR_LICENSE;

// Splits the comma-separated list. For "a,b" the first comma is at 1, so start becomes 2; the next
// find gives npos, which min lowers to the size 3, and start becomes 4 and ends the loop. Because
// the loop also runs at start == size, an empty list yields one empty name and a trailing comma
// adds one.
std::vector<std::string> programs() {
    std::vector<std::string> names;
    std::string list = KELVOR_PROGRAMS;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// Between single quotes a POSIX shell takes every character literally except the quote itself.
// Each quote therefore closes the string, adds an escaped quote and opens a new string: it's
// becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Ran {
    int status = -1;  // the exit status, or -1 when the command did not exit
    std::string output;
};

// Runs a shell command, its standard error joined to its output.
Ran run(const std::string& command) {
    Ran r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    // The status is still -1 here, so a caller that expects 0 fails instead of reading an empty
    // output as success.
    if (pipe == nullptr) return r;
    char buffer[4096];
    // The pipe is drained until fread returns 0 before pclose waits, so a command with much output
    // cannot block on a full pipe.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A shell ended by a signal has no exit status and leaves the -1 in place.
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

// The shell's own "command -v" only looks the name up and exits non-zero when it finds nothing, so
// the tool itself is not started.
bool haveTool(const std::string& tool) {
    return run("command -v " + shellQuoted(tool)).status == 0;
}

// A build installed into a prefix of its own.
class Installed : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test looks at a
    // half-installed prefix. The command's output becomes the failure message.
    void SetUp() override {
        const Ran install =
            run(shellQuoted(KELVOR_CMAKE) + " --install " + shellQuoted(KELVOR_BINARY_DIR) +
                " --prefix " + shellQuoted(prefix));
        ASSERT_EQ(install.status, 0) << install.output;
    }
    std::string at(const std::string& relative) const { return prefix + "/" + relative; }

    // Must stay declared before prefix, whose initialiser calls it; members are initialised in
    // declaration order.
    TempDir dir;
    std::string prefix = dir.folder("prefix");
};

TEST_F(Installed, TheProgramsSitInLibKelvorAndBinKelvorIsARelativeLinkToThem) {
    for (const std::string& name : programs()) {
        SCOPED_TRACE(name);
        const fs::path program = at("lib/kelvor/" + name);
        // symlink_status does not follow links, so a link standing where the program should be
        // fails here.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(program)));
        EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    }
    const fs::path link = at("bin/kelvor");
    ASSERT_TRUE(fs::is_symlink(link));
    // The target is compared as stored. It is resolved from bin/, so the link still works after
    // the whole prefix has been moved.
    EXPECT_EQ(fs::read_symlink(link), "../lib/kelvor/kelvor");
    // Both sides are canonical because the temporary folder's own path may pass through a link.
    EXPECT_EQ(fs::canonical(link), fs::canonical(at("lib/kelvor/kelvor")));
}

// The program folder is where the link leads, not where the link lies nor the current
// folder: only the autodj.ini beside lib/kelvor/kelvor counts.
TEST_F(Installed, TheLinkedProgramReadsTheSettingsBesideTheProgramItLeadsTo) {
    const Bytes song =
        Mp3Builder().add(id3v2Tag({textFrame("TPE1", "Band")})).add(cbr128Frames(8)).bytes();
    // The right folder holds one song and the decoy two, so both the name and the count in the
    // output tell which autodj.ini was read.
    writeFile(dir.folder("music/Rock") + "/one.mp3", song);
    writeFile(dir.folder("decoy/Wrong") + "/two.mp3", song);
    writeFile(dir.file("decoy/Wrong/three.mp3"), song);
    // The prefix lies inside dir, so this writes straight into the installed tree.
    dir.write("prefix/lib/kelvor/autodj.ini", "[style]\n1=" + dir.file("music/Rock") + "\n");
    const std::string decoy = "[style]\n1=" + dir.file("decoy/Wrong") + "\n";
    dir.write("prefix/bin/autodj.ini", decoy);
    dir.write("elsewhere/autodj.ini", decoy);

    // Running from a folder with a decoy of its own covers the current folder, while the decoy in
    // prefix/bin covers the link's folder.
    const Ran scan = run("cd " + shellQuoted(dir.file("elsewhere")) + " && " +
                         shellQuoted(at("bin/kelvor")) + " scan");
    ASSERT_EQ(scan.status, 0) << scan.output;
    // Only the first line is compared. A decoy would have given the name Wrong and the count 2.
    EXPECT_EQ(scan.output.substr(0, scan.output.find('\n')), "1\tRock\t1") << scan.output;
}

// The lines of `text` that begin with `key`, without it.
std::vector<std::string> valuesOf(const std::string& text, const std::string& key) {
    std::vector<std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key, 0) == 0) values.push_back(line.substr(key.size()));
    return values;
}

// The types of a desktop entry's MimeType= line.
std::vector<std::string> mimeTypesOf(const std::string& entry) {
    std::vector<std::string> types;
    const std::vector<std::string> lines = valuesOf(entry, "MimeType=");
    if (lines.size() != 1) return types;
    std::istringstream list(lines[0]);
    for (std::string type; std::getline(list, type, ';');)
        if (!type.empty()) types.push_back(type);
    return types;
}

TEST_F(Installed, TheDesktopEntryStartsTheLinkedProgramWithTheIcon) {
    const std::string entry = contentOf(at("share/applications/" + kAppId + ".desktop"));
    // %F: the files a user opens with the program, each a word of its own.
    EXPECT_NE(entry.find("\nExec=" + prefix + "/bin/kelvor %F\n"), std::string::npos) << entry;
    EXPECT_EQ(mimeTypesOf(entry),
              (std::vector<std::string>{"application/x-kelvor-playlist", "audio/x-mpegurl",
                                        "application/vnd.apple.mpegurl", "audio/mpegurl",
                                        "audio/x-scpls", "application/xspf+xml"}))
        << entry;
    EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos) << entry;
    const std::string metainfo = contentOf(at("share/metainfo/" + kAppId + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_EQ(contentOf(at("share/icons/hicolor/scalable/apps/" + kAppId + ".svg")),
              contentOf(std::string(KELVOR_SOURCE_DIR) + "/data/" + kAppId + ".svg"));
}

// An installed file and the tool that validates its kind.
struct Checked {
    const char* name;
    std::string installed;  // below the prefix
    std::string tool;
    std::string arguments;  // before the file's path
    std::string source;     // below the source tree: the case applies only when it exists
    bool gzipped = false;   // installed compressed: the tool reads it uncompressed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Checked.
void PrintTo(const Checked& c, std::ostream* os) {
    *os << c.installed;
}

class InstalledFile : public Installed, public ::testing::WithParamInterface<Checked> {};

TEST_P(InstalledFile, IsValidByItsTool) {
    const Checked& c = GetParam();
    if (!c.source.empty() && !fs::exists(std::string(KELVOR_SOURCE_DIR) + "/" + c.source)) {
        GTEST_SKIP() << c.source << " is not in the source tree";
    }
    const std::string path = at(c.installed);
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    if (!haveTool(c.tool))
        GTEST_SKIP() << c.tool << " is not installed (tools/setup.sh installs it)";
    std::string checked = path;
    if (c.gzipped) {
        checked = dir.file("uncompressed");
        const Ran unpacked = run("gzip -dc " + shellQuoted(path) + " > " + shellQuoted(checked));
        ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    }
    const Ran check = run(shellQuoted(c.tool) + " " + c.arguments + " " + shellQuoted(checked));
    EXPECT_EQ(check.status, 0) << check.output;
}

INSTANTIATE_TEST_SUITE_P(
    Each, InstalledFile,
    ::testing::Values(Checked{"DesktopEntry", "share/applications/" + kAppId + ".desktop",
                              "desktop-file-validate", "", ""},
                      Checked{"Metainfo", "share/metainfo/" + kAppId + ".metainfo.xml",
                              "appstreamcli", "validate --no-net", ""},
                      Checked{"Icon", "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
                              "xmllint", "--noout", ""},
                      Checked{"ManPage", "share/man/man1/kelvor.1.gz", "groff", "-man -ww -z",
                              "data/kelvor.1", true},
                      Checked{"MimeType", "share/mime/packages/" + kAppId + ".xml", "xmllint",
                              "--noout", ""},
                      Checked{"BashCompletion", "share/bash-completion/completions/kelvor", "bash",
                              "-n", "data/kelvor.bash-completion"}),
    [](const ::testing::TestParamInfo<Checked>& info) { return std::string(info.param.name); });

// Where the installed program reads its settings, for each place that may hold an
// autodj.ini. Each place names a category of its own, and a CUE/cue.ini beside it
// lists one of its two songs, so a scan with --only-cue shows which autodj.ini was
// read and that the cue file came from beside it; --version names the file.
TEST_F(Installed, TheSettingsAreReadBesideTheProgramFirstThenInTheUserConfigFolder) {
    const Bytes song = Mp3Builder().add(cbr128Frames(4)).bytes();
    const auto place = [&](const std::string& folder, const std::string& category) {
        const std::string music = dir.folder("music/" + category);
        writeFile(music + "/one.mp3", song);
        writeFile(music + "/two.mp3", song);
        dir.write(folder + "/autodj.ini", "[style]\n1=" + music + "\n");
        dir.write(folder + "/CUE/cue.ini", "[cue]\none=1\n");
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> settings;  // folder, category
        std::string environment;  // given to env before the program
        std::string firstLine;    // of the scan: the first category and its count
        std::string named;        // the settings file --version names, below the temp dir
    };
    const std::string home = dir.file("home"), xdg = dir.file("xdg");
    const std::vector<Case> cases = {
        {"beside the program, over the user's",
         {{"prefix/lib/kelvor", "Beside"}, {"xdg/kelvor", "Xdg"}},
         "XDG_CONFIG_HOME=" + xdg,
         "1\tBeside\t1",
         "prefix/lib/kelvor/autodj.ini"},
        {"XDG_CONFIG_HOME",
         {{"xdg/kelvor", "Xdg"}, {"home/.config/kelvor", "Home"}},
         "XDG_CONFIG_HOME=" + xdg,
         "1\tXdg\t1",
         "xdg/kelvor/autodj.ini"},
        {"~/.config without XDG_CONFIG_HOME",
         {{"home/.config/kelvor", "Home"}},
         "-u XDG_CONFIG_HOME",
         "1\tHome\t1",
         "home/.config/kelvor/autodj.ini"},
        {"a relative XDG_CONFIG_HOME is ignored",
         {{"home/.config/kelvor", "Home"}, {"elsewhere/xdg/kelvor", "Relative"}},
         "XDG_CONFIG_HOME=xdg",
         "1\tHome\t1",
         "home/.config/kelvor/autodj.ini"},
        {"none anywhere: the user's file, not there yet",
         {},
         "XDG_CONFIG_HOME=" + xdg,
         "1\t?\t",
         "xdg/kelvor/autodj.ini (not there yet)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string folder : {"prefix/lib/kelvor", "xdg", "home", "elsewhere"})
            fs::remove_all(dir.file(folder + (folder == "prefix/lib/kelvor" ? "/autodj.ini" : "")));
        fs::remove_all(dir.file("prefix/lib/kelvor/CUE"));
        fs::remove_all(dir.file("music"));
        for (const auto& [folder, category] : c.settings) place(folder, category);
        const std::string program = "cd " + shellQuoted(dir.folder("elsewhere")) + " && env " +
                                    c.environment + " HOME=" + shellQuoted(home) + " " +
                                    shellQuoted(at("bin/kelvor"));

        const Ran scan = run(program + " scan --only-cue");
        ASSERT_EQ(scan.status, 0) << scan.output;
        EXPECT_EQ(scan.output.substr(0, scan.output.find('\n')), c.firstLine) << scan.output;
        const Ran version = run(program + " --version");
        ASSERT_EQ(version.status, 0) << version.output;
        EXPECT_EQ(valuesOf(version.output, "Settings: "),
                  std::vector<std::string>{dir.file(c.named)})
            << version.output;
    }
}

// `kelvor PLAYLIST...` starts the window program beside it with the files as given; a
// stand-in window program shows what it was handed.
TEST_F(Installed, TheLinkedProgramHandsPlaylistFilesToTheWindowAndNothingElse) {
    const std::string window = at("lib/kelvor/kelvor-window");
    fs::remove(window);
    dir.write("prefix/lib/kelvor/kelvor-window",
              "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    fs::permissions(window, fs::perms::owner_all);
    struct Case {
        std::string arguments;
        int status;
        std::string output;  // the window's, or the start of the usage error
    };
    const Case cases[] = {
        {"'my list.kvl' b.M3U8 /c/d.m3u", 0, "[my list.kvl]\n[b.M3U8]\n[/c/d.m3u]\n"},
        {"-style fusion a.kvl", 0, "[-style]\n[fusion]\n[a.kvl]\n"},
        {"a.kvl notes.txt", 2,
         "kelvor: 'notes.txt' is no playlist file (.kvl, .m3u, .m3u8, .pls, .xspf)"},
        {"notes.txt", 2, "kelvor: unknown command 'notes.txt'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Ran r = run(shellQuoted(at("bin/kelvor")) + " " + c.arguments);
        EXPECT_EQ(r.status, c.status) << r.output;
        if (c.status == 0) {
            EXPECT_EQ(r.output, c.output);
        } else {
            EXPECT_EQ(r.output.rfind(c.output, 0), 0u) << r.output;
        }
    }
}

// The licence is stated once in the build and shown the same by every installed file
// that names it.
TEST_F(Installed, TheLicenceIsTheSameInTheCopyrightFileTheMetainfoAndTheVersion) {
    const std::string copyright = contentOf(at("share/doc/kelvor/copyright"));
    EXPECT_EQ(valuesOf(copyright, "Format: "),
              std::vector<std::string>{
                  "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"});
    EXPECT_EQ(valuesOf(copyright, "License: "), (std::vector<std::string>{kLicence, kLicence}))
        << copyright;
    const std::string metainfo = contentOf(at("share/metainfo/" + kAppId + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<project_license>" + kLicence + "</project_license>"),
              std::string::npos);
    const Ran version = run(shellQuoted(at("bin/kelvor")) + " --version");
    EXPECT_EQ(version.output.find("\nLicence " + kLicence + ": "), version.output.find('\n'))
        << version.output;
    EXPECT_EQ(contentOf(std::string(KELVOR_SOURCE_DIR) + "/LICENSE")
                  .rfind("                    GNU GENERAL PUBLIC LICENSE\n"
                         "                       Version 3, 29 June 2007\n",
                         0),
              0u);
}

// The .kvl type as the MIME database reads it, built into a folder of the test's own:
// the glob, the icon and the comment reach the database, and every type the desktop
// entry claims is one the system's database knows (or an alias of one).
TEST_F(Installed, TheMimeDatabaseTakesThePlaylistTypeAndKnowsEveryTypeTheEntryClaims) {
    if (!haveTool("update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed (tools/setup.sh installs "
                        "shared-mime-info)";
    const std::string mime = dir.folder("mime");
    fs::copy(at("share/mime/packages"), dir.folder("mime/packages"));
    const std::string system = "/usr/share/mime/packages/freedesktop.org.xml";
    const bool withSystem = fs::exists(system);
    if (withSystem) fs::copy_file(system, mime + "/packages/freedesktop.org.xml");
    const Ran update = run("XDG_DATA_DIRS=" + shellQuoted(dir.path()) + " XDG_DATA_HOME=" +
                           shellQuoted(dir.path()) + " update-mime-database " + shellQuoted(mime));
    ASSERT_EQ(update.status, 0) << update.output;
    EXPECT_EQ(update.output, "") << "the file has no fault the database reports";

    const std::string type = "application/x-kelvor-playlist";
    EXPECT_EQ(valuesOf(contentOf(mime + "/globs2"), "50:" + type + ":"),
              std::vector<std::string>{"*.kvl"});
    EXPECT_EQ(valuesOf(contentOf(mime + "/icons"), type + ":"), std::vector<std::string>{kAppId});
    EXPECT_NE(contentOf(mime + "/" + type + ".xml").find("<comment>Kelvor playlist</comment>"),
              std::string::npos);

    if (!withSystem) GTEST_SKIP() << system << " is missing: the entry's types go unchecked";
    std::string known = contentOf(mime + "/types");
    for (const std::string& alias : valuesOf("\n" + contentOf(mime + "/aliases"), ""))
        known += "\n" + alias.substr(0, alias.find(' '));
    const std::string entry = contentOf(at("share/applications/" + kAppId + ".desktop"));
    for (const std::string& claimed : mimeTypesOf(entry))
        EXPECT_NE(("\n" + known + "\n").find("\n" + claimed + "\n"), std::string::npos) << claimed;
}

// Every entry below `root`: its kind (d, f or l) and, for a link, where it leads.
std::map<std::string, std::string> treeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(e.path(), root).string();
        if (e.is_symlink()) {
            tree[relative] = "l " + fs::read_symlink(e.path()).string();
        } else {
            tree[relative] = e.is_directory() ? "d" : "f";
        }
    }
    return tree;
}

// The Debian package of the build, written into a folder of the test's own.
class Packaged : public Installed {
  protected:
    void SetUp() override {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"}) {
            if (!haveTool(tool))
                GTEST_SKIP() << tool << " is not installed (tools/setup.sh installs dpkg-dev)";
        }
        Installed::SetUp();
        const std::string out = dir.folder("package");
        const Ran cpack = run(shellQuoted(KELVOR_CPACK) + " -G DEB --config " +
                              shellQuoted(std::string(KELVOR_BINARY_DIR) + "/CPackConfig.cmake") +
                              " -B " + shellQuoted(out));
        ASSERT_EQ(cpack.status, 0) << cpack.output;
        const Ran arch = run("dpkg --print-architecture");
        ASSERT_EQ(arch.status, 0) << arch.output;
        deb = out + "/kelvor_" KELVOR_PACKAGE_VERSION "_" +
              arch.output.substr(0, arch.output.find('\n')) + ".deb";
        ASSERT_TRUE(fs::is_regular_file(deb)) << cpack.output;
    }
    std::string field(const std::string& name) const {
        const Ran r = run("dpkg-deb -f " + shellQuoted(deb) + " " + name);
        return r.output.substr(0, r.output.find_last_not_of('\n') + 1);
    }

    std::string deb;
};

TEST_F(Packaged, HoldsUnderUsrWhatTheInstallPutsInThePrefix) {
    const std::string root = dir.folder("unpacked");
    const Ran unpack = run("dpkg-deb -x " + shellQuoted(deb) + " " + shellQuoted(root));
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    const std::map<std::string, std::string> packaged = treeOf(root + "/usr");
    EXPECT_EQ(packaged, treeOf(prefix));
    EXPECT_EQ(treeOf(root).size(), packaged.size() + 1) << "nothing beside usr/";

    // The same files, the programs stripped and the entry naming the program in /usr.
    for (const auto& [path, kind] : packaged) {
        if (kind != "f" || path.rfind("lib/kelvor/", 0) == 0) continue;
        std::string expected = contentOf(at(path));
        if (path == "share/applications/" + kAppId + ".desktop") {
            const std::string exec = "Exec=" + prefix + "/bin/kelvor";
            expected.replace(expected.find(exec), exec.size(), "Exec=/usr/bin/kelvor");
        }
        EXPECT_EQ(contentOf(root + "/usr/" + path), expected) << path;
    }
    const Ran version = run(shellQuoted(root + "/usr/bin/kelvor") + " --version");
    EXPECT_EQ(version.output.substr(0, version.output.find('\n')), "kelvor " KELVOR_VERSION);

    EXPECT_EQ(field("Package"), "kelvor");
    EXPECT_EQ(field("Version"), KELVOR_PACKAGE_VERSION);
    EXPECT_NE(field("Maintainer"), "");
    EXPECT_NE(field("Description"), "");
    // Found by dpkg-shlibdeps from the programs' libraries.
    EXPECT_NE(field("Depends").find("libqt6widgets6"), std::string::npos) << field("Depends");
    // The changelog's newest entry is this version.
    const Ran changelog =
        run("gzip -dc " + shellQuoted(root + "/usr/share/doc/kelvor/changelog.Debian.gz"));
    EXPECT_EQ(changelog.output.substr(0, changelog.output.find(')') + 1),
              "kelvor (" KELVOR_PACKAGE_VERSION ")");
}

TEST_F(Packaged, LintianFindsNoError) {
    if (!haveTool("lintian"))
        GTEST_SKIP() << "lintian is not installed (tools/setup.sh installs it)";
    // lintian fails on an error; its warnings are shown but pass.
    const Ran lintian = run("lintian --no-cfg " + shellQuoted(deb));
    EXPECT_EQ(lintian.status, 0) << lintian.output;
}

}  // namespace
}  // namespace kelvor::test
