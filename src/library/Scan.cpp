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
                              BusyPointer& busy, const ScanShown& shown) {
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

    readNames(library, request, shown);
    free_memoire();
    // A cancelled scan leaves the lists it did not reach empty: their counts say so.
    for (int i = searchSlots(library, request, pump, shown); i < kSlotCount; ++i) {
        CategorySlot& slot = library.slot[i];
        if (!slot.countText.empty()) slot.countText = std::to_string(slot.list.count());
    }

    std::int64_t total = 0;
    for (const CategorySlot& slot : library.slot) total += slot.count();
    return total;
}

namespace {

std::string styleValue(const ScanRequest& request, int i) {
    std::string value = ReadStyleSetting("style", std::to_string(i + 1), request.programFolder);
    if (!request.foldersFromSettings || value.empty()) return value;
    return absoluteNormal(value, request.programFolder);
}

void tell(const ScanShown& shown, ScanPhase phase, int slot) {
    if (shown) shown(phase, slot);
}

// A slot's name and folder value from its autodj.ini value.
void nameSlot(CategorySlot& slot, const std::string& value) {
    slot.name = (value.empty() || visibleEntryKind(value) == EntryKind::Missing)
                    ? kNoFolderCategoryName
                    : categoryNameOf(value);
    slot.folderValue = value;
}

}  // namespace

void readCategoryNames(Library& library, const std::string& programFolder) {
    for (int i = 0; i < kSlotCount; ++i)
        nameSlot(library.slot[i], ReadStyleSetting("style", std::to_string(i + 1), programFolder));
}

void LibraryScan::readNames(Library& library, const ScanRequest& request, const ScanShown& shown) {
    for (int i = 0; i < kSlotCount && !cancelled_; ++i) {
        CategorySlot& slot = library.slot[i];
        nameSlot(slot, styleValue(request, i));
        slot.list.clear();
        slot.tooLong = 0;
        slot.rounds = 0;
        tell(shown, ScanPhase::Named, i);
    }
}

int LibraryScan::searchSlots(Library& library, const ScanRequest& request, EventPump& pump,
                             const ScanShown& shown) {
    // cue.ini is read once for the whole scan; an edit shows at the next scan.
    const std::string pattern = searchPattern(request.FilterText);
    const ProfileSection cue =
        request.onlyWithCue ? readCueSection("cue", request.programFolder) : ProfileSection();
    int i = 0;
    for (; i < kSlotCount && !cancelled_; ++i) {
        CategorySlot& slot = library.slot[i];
        tell(shown, ScanPhase::Searching, i);
        const std::string v = styleValue(request, i);
        if (!v.empty()) {
            searchSlot(slot, v, pattern, request.onlyWithCue ? &cue : nullptr, pump);
            // The window may have been closed while events were processed.
            if (cancelled_) break;
        } else {
            slot.countText.clear();
            slot.hasFolderValue = false;
        }
        free_memoire();
        tell(shown, ScanPhase::Counted, i);
    }
    return i;
}

void LibraryScan::searchSlot(CategorySlot& slot, const std::string& value,
                             const std::string& pattern, const ProfileSection* cue,
                             EventPump& pump) {
    finder_ = std::make_unique<clsFind>(&pump);
    clsFind& find = *finder_;
    find.WithSubFolder(true);
    find.Path(value);
    find.FileType(pattern);
    searching_ = true;
    find.Search();
    searching_ = false;
    pump.processEvents();
    if (cancelled_) return;
    std::size_t nameBytes = 0;
    for (std::int32_t k = 1; k <= find.NumFiles(); ++k) nameBytes += find.fileTitleView(k).size();
    slot.list.reserve(static_cast<std::size_t>(find.NumFiles()), nameBytes);
    std::vector<std::uint8_t> inCue;
    if (cue != nullptr) {
        // All the category's keys asked at once: their lookups overlap.
        std::vector<std::string_view> cueKeys;
        cueKeys.reserve(static_cast<std::size_t>(find.NumFiles()));
        for (std::int32_t k = 1; k <= find.NumFiles(); ++k)
            cueKeys.push_back(cueLookupKeyOf(find.fileTitleView(k)));
        cue->hasValues(cueKeys, inCue);
    }
    for (std::int32_t k = 1; k <= find.NumFiles(); ++k) {
        const std::string_view name = find.fileTitleView(k);
        if (cue != nullptr && inCue[static_cast<std::size_t>(k - 1)] == 0) continue;
        if (!slot.list.append(name, find.folderView(k))) break;  // 4 GiB of names
    }
    slot.countText = std::to_string(slot.list.count());
    slot.tooLong = find.NumTooLong();
    slot.hasFolderValue = true;
}

}  // namespace kelvor
