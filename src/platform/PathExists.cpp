#include "platform/PathExists.h"

#include <cerrno>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/WorkPool.h"

namespace kelvor {

bool pathExists(const std::string& path) {
    return statPath(path).ok();
}

namespace {

struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The checker behind pathExistsByFolder.
class FolderMemory {
  public:
    std::vector<bool> operator()(const std::vector<std::string_view>& paths) {
        // The paths in a row directly in one folder, and those the memory does not
        // answer already.
        std::vector<Run> disk;
        for (std::size_t i = 0; i < paths.size();) {
            const std::size_t slash = paths[i].rfind('/');
            std::size_t end = i + 1;
            while (slash != std::string_view::npos && end < paths.size() &&
                   isDirectlyIn(paths[end], paths[i].substr(0, slash + 1)))
                ++end;
            const Run run{i, end, slash};
            if (!knownGone(paths, run)) disk.push_back(run);
            i = end;
        }
        gone_.clear();
        std::vector<char> there(paths.size(), 0);
        if (disk.size() < kFanOutFrom)
            answer(paths, disk, 0, disk.size(), there);
        else
            fanOut(paths, disk, there);
        return {there.begin(), there.end()};
    }

  private:
    struct Run {
        std::size_t begin, end;
        std::size_t slash;  // in the first path; npos for a path without one
    };

    // From how many paths in a row in one folder the folder is listed.
    static constexpr std::size_t kListFrom = 4;
    // From how many folders that need the disk the looks fan out to several threads: the
    // system answers them side by side.
    static constexpr std::size_t kFanOutFrom = 64;
    // Four at least, so a slow disk answers four looks at once; up to eight where as many
    // processors share the system's own work (195,000 paths in 19,500 folders: 175 ms
    // with four, 120 to 150 ms with eight on fifteen processors).
    const unsigned parts_ = WorkPool::processorsWithin(4, 8);

    // Whether a folder the memory knows to be gone holds the run.
    bool knownGone(const std::vector<std::string_view>& paths, const Run& run) const {
        if (run.slash == std::string_view::npos) return false;
        const std::string_view folder = paths[run.begin].substr(0, run.slash);
        for (std::size_t slash = folder.size(); slash != std::string_view::npos && slash > 0;
             slash = folder.rfind('/', slash - 1)) {
            const auto known = folders_.find(folder.substr(0, slash));
            if (known != folders_.end()) return !known->second;
        }
        return false;
    }

    void answer(const std::vector<std::string_view>& paths, const std::vector<Run>& runs,
                std::size_t from, std::size_t to, std::vector<char>& there) {
        for (std::size_t r = from; r < to; ++r) {
            const Run& run = runs[r];
            const std::size_t slash = run.slash;
            const Listing listing =
                run.end - run.begin >= kListFrom && slash != std::string_view::npos && slash > 0
                    ? fromListing(paths, run.begin, run.end, slash, there)
                    : Listing::Cannot;
            if (listing == Listing::Cannot &&
                (slash == std::string_view::npos || folderThere(paths[run.begin].substr(0, slash))))
                for (std::size_t k = run.begin; k < run.end; ++k) there[k] = look(paths[k]);
        }
    }

    // Answers the runs in parts_ parts side by side, each part with a memory of its own
    // (they write to other elements of `there`), on the workers of the pool, which
    // starts with the first fan-out and lasts as long as this memory.
    void fanOut(const std::vector<std::string_view>& paths, const std::vector<Run>& runs,
                std::vector<char>& there) {
        if (!pool_) {
            pool_ = std::make_unique<WorkPool>(parts_);
            for (unsigned t = 0; t < parts_; ++t)
                memories_.push_back(std::make_unique<FolderMemory>());
        }
        const auto part = [this, &runs](unsigned t) { return runs.size() * t / parts_; };
        // Each part gives back the folders it found gone.
        WorkPool::InOrder<std::vector<std::string>> answered(*pool_, parts_);
        for (unsigned t = 0; t < parts_; ++t)
            answered.submit([&, t] {
                FolderMemory& memory = *memories_[t];
                memory.answer(paths, runs, part(t), part(t + 1), there);
                return std::exchange(memory.gone_, {});
            });
        // What the parts found gone answers the next paths below it here.
        while (!answered.empty())
            for (std::string& folder : answered.take()) folders_.emplace(std::move(folder), false);
    }

    bool look(std::string_view path) {
        scratch_.assign(path);
        return pathExists(scratch_);
    }

    // Whether the folder is there. The folders from the innermost out that are not known
    // yet, then known from the outermost in: a missing folder makes every folder below
    // it missing. The root (an empty text here) is there.
    bool folderThere(std::string_view folder) {
        unknown_.clear();
        bool there = true;
        for (std::size_t slash = folder.size(); slash != std::string_view::npos && slash > 0;
             slash = folder.rfind('/', slash - 1)) {
            const std::string_view f = folder.substr(0, slash);
            const auto known = folders_.find(f);
            if (known != folders_.end()) {
                there = known->second;
                break;
            }
            unknown_.push_back(f);
        }
        // Below a missing folder nothing is kept: the paths under it find that one.
        for (auto f = unknown_.rbegin(); there && f != unknown_.rend(); ++f) {
            there = look(*f);
            folders_.emplace(std::string(*f), there);
            if (!there) gone_.emplace_back(*f);
        }
        return there;
    }

    enum class Listing { Answered, Cannot };

    // Answers paths [begin, end), all directly in the folder before `slash`, from one
    // listing of it (a folder that is not there answers for all of them); Cannot, with
    // nothing answered, when it cannot be listed or holds many more names than were
    // asked about.
    Listing fromListing(const std::vector<std::string_view>& paths, std::size_t begin,
                        std::size_t end, std::size_t slash, std::vector<char>& there) {
        const std::string_view folder = paths[begin].substr(0, slash);
        const auto known = folders_.find(folder);
        if (known != folders_.end() && !known->second) return Listing::Answered;
        if (known == folders_.end()) {
            const std::size_t up = folder.rfind('/');
            if (!folderThere(folder.substr(0, up == std::string_view::npos ? 0 : up)))
                return Listing::Answered;
        }
        // Opening the folder tells whether it is there: no look of its own.
        scratch_.assign(folder);
        FileResult<FolderReader> reader = FolderReader::open(scratch_);
        if (!reader) {
            const int error = reader.error().error;
            if (known != folders_.end() || (error != ENOENT && error != ENOTDIR))
                return Listing::Cannot;
            folders_.emplace(std::string(folder), false);
            gone_.emplace_back(folder);
            return Listing::Answered;
        }
        if (known == folders_.end()) folders_.emplace(std::string(folder), true);
        // Per name asked about: 0 not met yet, 1 there, 2 a link to nothing.
        names_.clear();
        for (std::size_t k = begin; k < end; ++k) {
            const std::string_view name = paths[k].substr(slash + 1);
            if (name.empty() || name == "." || name == "..") continue;  // asked one by one
            names_.emplace(name, 0);
        }
        const std::size_t most = 16 * (end - begin) + 256;
        std::size_t met = 0, entries = 0;
        while (met < names_.size() && reader->next()) {
            if (++entries > most) return Listing::Cannot;
            const auto name = names_.find(reader->name());
            if (name == names_.end() || name->second != 0) continue;
            name->second = reader->isThere() ? 1 : 2;
            ++met;
        }
        // A name the listing did not hold is looked up after all, so only a look ever
        // calls a path gone (a folder that matches names without regard to case, say).
        for (std::size_t k = begin; k < end; ++k) {
            const auto name = names_.find(paths[k].substr(slash + 1));
            there[k] =
                name == names_.end() || name->second == 0 ? look(paths[k]) : name->second == 1;
        }
        return Listing::Answered;
    }

    std::unordered_map<std::string, bool, ViewHash, std::equal_to<>> folders_;
    std::unordered_map<std::string_view, char> names_;
    std::vector<std::string_view> unknown_;
    std::string scratch_;             // a path with the NUL that the system calls need
    std::unique_ptr<WorkPool> pool_;  // for fanOut()
    std::vector<std::unique_ptr<FolderMemory>> memories_;  // the parts' memories in fanOut()
    std::vector<std::string> gone_;  // as a part: the folders found gone since fanOut() asked
};

}  // namespace

PathsStillThere pathExistsByFolder() {
    auto memory = std::make_shared<FolderMemory>();
    return [memory](const std::vector<std::string_view>& paths) { return (*memory)(paths); };
}

}  // namespace kelvor
