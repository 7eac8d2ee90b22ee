#pragma once

#include <string>

namespace kelvor::test {

// The whole content of the file at `path`; empty when it cannot be read.
std::string contentOf(const std::string& path);

// A fresh folder under the system's temporary folder, removed with all it holds when
// the object goes.
class TempDir {
  public:
    // Where the folder is made. Memory: in /dev/shm where the system has one (else as
    // Disk), for trees of many thousand files that a disk takes seconds to make and
    // remove.
    enum class Storage { Disk, Memory };

    explicit TempDir(Storage storage = Storage::Disk);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes `bytes` to the file at `name` (a relative path), making its folders, and
    // returns its full path.
    std::string write(const std::string& name, const std::string& bytes = {}) const;
    // Makes the folder at `name` and the folders above it; returns its full path.
    std::string folder(const std::string& name) const;
    // Makes `folders` folders "<name>/F001", "<name>/F002", ... each holding `files`
    // empty files "s00001.mp3", "s00002.mp3", ..., for walks over large trees (an
    // open and a close per file, nothing written). Returns the full path of `name`.
    std::string emptyFiles(const std::string& name, int folders, int files) const;

  private:
    std::string path_;
};

}  // namespace kelvor::test
