#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.h"

namespace kelvor {

// Random access to the bytes of one file. Offsets count from 0.
class ByteSource {
  public:
    virtual ~ByteSource() = default;

    // The number of bytes the source holds; negative when that cannot be had.
    virtual std::int64_t length() const = 0;

    // Copies up to n bytes at offset into out and returns how many it copied: fewer
    // than n only at the end of the source, 0 from the end on. -1 when the read fails.
    virtual std::int64_t read(std::int64_t offset, std::size_t n, std::uint8_t* out) = 0;
};

// A file opened for reading; every read is one pread(). A file that cannot be opened
// gives a source whose reads all fail. The file is closed when the source goes.
class FileByteSource final : public ByteSource {
  public:
    explicit FileByteSource(const std::string& path);
    // For a caller that has just asked the file system for the file's length.
    FileByteSource(const std::string& path, std::int64_t length);
    // A file the caller has opened already, and its length; an invalid handle gives a
    // source whose reads all fail.
    FileByteSource(FileHandle file, std::int64_t length)
        : file_(std::move(file)), length_(length) {}
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    bool isOpen() const { return file_.valid(); }
    std::int64_t length() const override { return file_.valid() ? length_ : -1; }
    std::int64_t read(std::int64_t offset, std::size_t n, std::uint8_t* out) override;

  private:
    FileHandle file_;
    std::int64_t length_ = 0;
};

// Bytes held in memory.
class MemoryByteSource final : public ByteSource {
  public:
    explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::int64_t length() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t read(std::int64_t offset, std::size_t n, std::uint8_t* out) override;

  private:
    std::vector<std::uint8_t> bytes_;
};

// A source whose every read fails; by default its length cannot be had either, like a
// file that cannot be opened.
class FailingByteSource final : public ByteSource {
  public:
    explicit FailingByteSource(std::int64_t length = -1) : length_(length) {}

    std::int64_t length() const override { return length_; }
    std::int64_t read(std::int64_t, std::size_t, std::uint8_t*) override { return -1; }

  private:
    std::int64_t length_;
};

}  // namespace kelvor
