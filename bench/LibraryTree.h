#pragma once

// The benchmark library: a tree of 200,000 files in 20 category folders, built once
// under the temp folder and kept for later runs, and `find ROOT -iname '*.mp*'` over it.
//
//   ROOT/Cat01..Cat20/Artist 01..10/Album 01..10/ 100 files, nine in ten "*.mp3" (one
//   in seven of those "*.MP3"), the tenth a ".jpg" or ".txt" that does not match.

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kelvor::benchtree {

constexpr int kCategories = 20;
constexpr int kArtists = 10;
constexpr int kAlbums = 10;
constexpr int kTracks = 100;
constexpr int kFiles = kCategories * kArtists * kAlbums * kTracks;  // 200,000
constexpr int kSongs = kFiles / 10 * 9;                             // the "*.mp*" ones

inline std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

inline std::string benchRoot() {
    return (std::filesystem::temp_directory_path() / "kelvor-finder-bench" / "library").string();
}

// The folder of category c, 0 to 19.
inline std::string categoryFolder(int c) {
    return benchRoot() + "/Cat" + twoDigits(c + 1);
}

inline void touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

// Builds the tree unless a finished one is there (the marker lies outside the tree).
inline void ensureTree() {
    namespace fs = std::filesystem;
    const fs::path marker = fs::path(benchRoot()).parent_path() / "complete-200000";
    if (fs::exists(marker)) return;
    fs::remove_all(benchRoot());
    for (int c = 0; c < kCategories; ++c) {
        for (int a = 0; a < kArtists; ++a) {
            for (int b = 0; b < kAlbums; ++b) {
                const std::string album = categoryFolder(c) + "/Artist " + twoDigits(a + 1) +
                                          "/Album " + twoDigits(b + 1);
                fs::create_directories(album);
                for (int t = 0; t < kTracks; ++t) {
                    std::string name;
                    if (t % 10 == 9)
                        name = (t % 20 == 9) ? "cover " + twoDigits(t) + ".jpg"
                                             : "notes " + twoDigits(t) + ".txt";
                    else
                        name = twoDigits(t + 1) + " - Artist " + twoDigits(a + 1) + " - Song " +
                               twoDigits(t + 1) + (t % 7 == 0 ? ".MP3" : ".mp3");
                    touch(album + "/" + name);
                }
            }
        }
    }
    touch(marker.string());
}

// Runs argv (looked up in PATH when it has no "/") with its standard output going to
// `stdoutPath`; true when it exits with 0.
inline bool runProgram(const std::vector<std::string>& args, const std::string& stdoutPath) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `find ROOT -iname '*.mp*' > /dev/null`, the yardstick of the walk.
inline bool runFind() {
    return runProgram({"find", benchRoot(), "-iname", "*.mp*"}, "/dev/null");
}

// The peer: find over the same tree, timed like our own walk.
inline void BM_FindIname(benchmark::State& state) {
    ensureTree();
    if (!runFind()) {
        state.SkipWithError("find could not be run");
        return;
    }
    for (auto _ : state) {
        if (!runFind()) {
            state.SkipWithError("find failed");
            return;
        }
    }
}

// The heap in use: small blocks and the mmapped large ones.
inline std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace kelvor::benchtree
