#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "library/Library.h"

namespace kelvor {

class BusyPointer;
class EventPump;
class clsFind;

// The pattern the finder gets: "*.mp*", or with a filter "*" + the filter without its
// leading blanks + "*.mp*".
std::string searchPattern(const std::string& FilterText);

// The key under which cue.ini lists a song: its name without its last four characters.
std::string cueLookupKey(std::string_view name);

// The category name of a folder value: the text after its last separator.
std::string categoryNameOf(const std::string& value);

// The slots' names and folder values as a scan sets them, read from autodj.ini in
// `programFolder`; no folder is searched and every list stays as it is. For a command
// that places songs in their categories without a scan (slotHolding).
void readCategoryNames(Library& library, const std::string& programFolder);

struct ScanRequest {
    std::string FilterText;
    bool onlyWithCue = false;
    std::string programFolder;  // where autodj.ini and CUE/cue.ini are read
    // The command line's rule: a relative folder value is taken against programFolder,
    // and every folder value loses its "." and ".." components, so the paths a scan
    // gives hold none. The window leaves it off and opens each value as it stands.
    bool foldersFromSettings = false;
};

// Where a scan stands when it tells its progress about a slot.
enum class ScanPhase {
    Named,      // the slot's name is read (every slot, in order, before any search)
    Searching,  // the slot's folder is searched next
    Counted,    // the slot's songs are in, and its count (empty without a folder)
};
using ScanShown = std::function<void(ScanPhase phase, int slot)>;

class ProfileSection;

// The library scan and the one finder it holds while it searches a category.
class LibraryScan {
  public:
    LibraryScan();
    ~LibraryScan();

    // Fills the twenty slots from the settings and the folders and returns the library
    // total. `shown`, when given, is told each slot's phases in order (Named for every
    // slot, then Searching and Counted slot by slot), so a window or a terminal can show
    // the scan's progress; a slot has changed at Named and at Counted. Does nothing and
    // returns -1 when a scan is already running.
    std::int64_t run(Library& library, const ScanRequest& request, EventPump& pump,
                     BusyPointer& busy, const ScanShown& shown = {});

    // Cancels and releases the finder, if there is one.
    void free_memoire();

    // Stops a running scan: the finder at its next entry, and the categories not yet
    // searched. For a window that closes mid-scan.
    void cancel();

    bool running() const { return running_; }

  private:
    // The steps of run(), in order.
    void readNames(Library& library, const ScanRequest& request, const ScanShown& shown);
    // The songs of every slot; the index of the first slot not searched (kSlotCount
    // unless the scan was cancelled).
    int searchSlots(Library& library, const ScanRequest& request, EventPump& pump,
                    const ScanShown& shown);
    // One slot's songs from the folder `value`.
    void searchSlot(CategorySlot& slot, const std::string& value, const std::string& pattern,
                    const ProfileSection* cue, EventPump& pump);

    std::unique_ptr<clsFind> finder_;
    bool running_ = false;
    bool searching_ = false;
    bool cancelled_ = false;
};

}  // namespace kelvor
