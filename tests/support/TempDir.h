#pragma once

#include <string>

namespace kelvor::test {

// The whole content of the file at `path`; empty when it cannot be read.
std::string contentOf(const std::string& path);

// A fresh folder under the system's temporary folder, removed with all it holds when
// the object goes.
class TempDir {
  public:
    TempDir();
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

  private:
    std::string path_;
};

}  // namespace kelvor::test
