/*
 * Gives a test its own uniquely named folder, fills it on request and deletes the whole tree with
 * the object. The constructor settles the root path once, and the other methods build on it by
 * joining names with file(), which touches no disk. The methods that create something throw when
 * that fails, while the removal at the end ignores its errors.
 */
#include "support/TempDir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace kelvor::test {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TempDir::TempDir(Storage storage) {
    constexpr const char* kMemory = "/dev/shm";
    // Making entries in a folder takes both write and search permission, so a /dev/shm lacking
    // either falls back to the temporary folder.
    const std::string base = storage == Storage::Memory && ::access(kMemory, W_OK | X_OK) == 0
                                 ? std::string(kMemory)
                                 : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/kelvor-test-XXXXXX";
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and pattern holds the
    // real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed in " + base);
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal does not throw, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
    return path_ + "/" + name;
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + full);
    return full;
}

std::string TempDir::folder(const std::string& name) const {
    const std::string full = file(name);
    std::filesystem::create_directories(full);
    return full;
}

std::string TempDir::emptyFiles(const std::string& name, int folders, int files) const {
    const std::string root = folder(name);
    // Room for any int: "/s2147483647.mp3" is 16 characters and the NUL.
    char entry[32];
    for (int f = 1; f <= folders; ++f) {
        std::snprintf(entry, sizeof entry, "/F%03d", f);
        // Copied into sub here because the inner loop reuses entry for the file names.
        const std::string sub = root + entry;
        std::filesystem::create_directory(sub);
        for (int k = 1; k <= files; ++k) {
            std::snprintf(entry, sizeof entry, "/s%05d.mp3", k);
            const int fd = ::open((sub + entry).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                throw std::runtime_error("cannot make " + sub + entry);
            ::close(fd);
        }
    }
    return root;
}

}  // namespace kelvor::test
