/*
 * Puts the FolderReader behind the listing interface that the finder walks. The lister opens a
 * reader and hands it to a listing object, which owns it from then on and forwards each call.
 */
#include "finder/DirectoryLister.h"

#include "platform/File.h"

namespace kelvor {

namespace {

class PosixListing final : public DirectoryListing {
  public:
    explicit PosixListing(FolderReader reader) : reader_(std::move(reader)) {}

    FolderId identity() const override { return {reader_.device(), reader_.inode()}; }
    bool next() override { return reader_.next(); }
    std::string_view name() const override { return reader_.name(); }
    bool isFolder() override { return reader_.isFolder(); }

  private:
    FolderReader reader_;
};

}  // namespace

std::unique_ptr<DirectoryListing> PosixDirectoryLister::open(const std::string& folder) {
    // A failed open becomes a null pointer, which callers must test before they ask for an entry.
    auto reader = FolderReader::open(folder);
    if (!reader) return nullptr;
    return std::make_unique<PosixListing>(std::move(*reader));
}

PosixDirectoryLister& PosixDirectoryLister::instance() {
    static PosixDirectoryLister lister;
    return lister;
}

}  // namespace kelvor
