#include "library/Scan.h"

#include <algorithm>
#include <vector>

#include "finder/clsFind.h"
#include "library/Texts.h"
#include "platform/BusyPointer.h"
#include "platform/EventPump.h"
#include "platform/Paths.h"
#include "settings/INIT.h"
#include "text/Utf8.h"

namespace kelvor {

std::string searchPattern(const std::string& FilterText) {
    if (FilterText.empty()) return "*.mp*";
    const auto first = FilterText.find_first_not_of(' ');
    const std::string kept = first == std::string::npos ? std::string() : FilterText.substr(first);
    return "*" + kept + "*.mp*";
}

namespace {

// Four characters, not bytes: a UTF-8 character's continuation bytes go with it.
std::string_view cueLookupKeyOf(std::string_view name) {
    // An ASCII byte is always a character of its own, so four ASCII bytes at the end
    // (".mp3") are the last four characters.
    if (name.size() >= 4 && std::all_of(name.end() - 4, name.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        }))
        return name.substr(0, name.size() - 4);
    const std::size_t length = utf8Length(name);
    return utf8Prefix(name, length > 4 ? length - 4 : 0);
}

}  // namespace

std::string cueLookupKey(std::string_view name) {
    return std::string(cueLookupKeyOf(name));
}

std::string categoryNameOf(const std::string& value) {
    const auto cut = value.find_last_of(kPathSeparator);
    return cut == std::string::npos ? value : value.substr(cut + 1);
}

LibraryScan::LibraryScan() = default;
LibraryScan::~LibraryScan() = default;

void LibraryScan::free_memoire() {
    if (!finder_) return;
    finder_->Cancel();
    // A handler that runs in the middle of a search leaves the finder to the search,
    // which releases it once it has stopped.
    if (!searching_) finder_.reset();
}

void LibraryScan::cancel() {
    if (!running_) return;
    cancelled_ = true;
    if (finder_) finder_->Cancel();
}

std::int64_t LibraryScan::run(Library& library, const ScanRequest& request, EventPump& pump,
                              BusyPointer& busy, const std::function<void(int)>& slotShown) {
    if (running_) return -1;
    running_ = true;
    cancelled_ = false;
    struct Finished {
        LibraryScan& scan;
        ~Finished() {
            scan.free_memoire();
            scan.running_ = false;
        }
    } finished{*this};
    BusyScope busyScope(busy);
    pump.processEvents();

    auto styleValue = [&request](int i) {
        return ReadStyleSetting("style", std::to_string(i + 1), request.programFolder);
    };
    auto shown = [&slotShown](int i) {
        if (slotShown) slotShown(i);
    };

    // Names.
    for (int i = 0; i < kSlotCount && !cancelled_; ++i) {
        CategorySlot& slot = library.slot[i];
        const std::string v = styleValue(i);
        slot.name = (v.empty() || visibleEntryKind(v) == EntryKind::Missing) ? kNoFolderCategoryName
                                                                             : categoryNameOf(v);
        slot.list.clear();
        slot.tooLong = 0;
        shown(i);
    }
    free_memoire();

    // Songs. cue.ini is read once for the whole scan; an edit shows at the next scan.
    const std::string pattern = searchPattern(request.FilterText);
    const ProfileSection cue =
        request.onlyWithCue ? readCueSection("cue", request.programFolder) : ProfileSection();
    std::vector<std::string_view> cueKeys;
    std::vector<std::uint8_t> inCue;
    int i = 0;
    for (; i < kSlotCount && !cancelled_; ++i) {
        CategorySlot& slot = library.slot[i];
        const std::string v = styleValue(i);
        if (!v.empty()) {
            finder_ = std::make_unique<clsFind>(&pump);
            clsFind& find = *finder_;
            find.WithSubFolder(true);
            find.Path(v);
            find.FileType(pattern);
            searching_ = true;
            find.Search();
            searching_ = false;
            pump.processEvents();
            // The window may have been closed while events were processed.
            if (cancelled_) break;
            std::size_t nameBytes = 0;
            for (std::int32_t k = 1; k <= find.NumFiles(); ++k) {
                nameBytes += find.fileTitleView(k).size();
            }
            slot.list.reserve(static_cast<std::size_t>(find.NumFiles()), nameBytes);
            if (request.onlyWithCue) {
                // All the category's keys asked at once: their lookups overlap.
                cueKeys.clear();
                for (std::int32_t k = 1; k <= find.NumFiles(); ++k)
                    cueKeys.push_back(cueLookupKeyOf(find.fileTitleView(k)));
                cue.hasValues(cueKeys, inCue);
            }
            for (std::int32_t k = 1; k <= find.NumFiles(); ++k) {
                const std::string_view name = find.fileTitleView(k);
                if (request.onlyWithCue && inCue[static_cast<std::size_t>(k - 1)] == 0) continue;
                if (!slot.list.append(name, find.folderView(k))) break;  // 4 GiB of names
            }
            slot.countText = std::to_string(slot.list.count());
            slot.tooLong = find.NumTooLong();
            slot.hasFolderValue = true;
        } else {
            slot.countText.clear();
            slot.hasFolderValue = false;
        }
        free_memoire();
        shown(i);
    }
    // A cancelled scan leaves the lists it did not reach empty: their counts say so.
    for (; i < kSlotCount; ++i) {
        CategorySlot& slot = library.slot[i];
        if (!slot.countText.empty()) slot.countText = std::to_string(slot.list.count());
    }

    std::int64_t total = 0;
    for (const CategorySlot& slot : library.slot) total += slot.count();
    return total;
}

}  // namespace kelvor
