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

struct ScanRequest {
    std::string FilterText;
    bool onlyWithCue = false;
    std::string programFolder;  // where autodj.ini and CUE/cue.ini are read
};

// The library scan and the one finder it holds while it searches a category.
class LibraryScan {
  public:
    LibraryScan();
    ~LibraryScan();

    // Fills the twenty slots from the settings and the folders and returns the library
    // total. `slotShown`, when given, is called after each slot has changed, so the
    // window can show the scan's progress. Does nothing and returns -1 when a scan is
    // already running.
    std::int64_t run(Library& library, const ScanRequest& request, EventPump& pump,
                     BusyPointer& busy, const std::function<void(int slot)>& slotShown = {});

    // Cancels and releases the finder, if there is one.
    void free_memoire();

    // Stops a running scan: the finder at its next entry, and the categories not yet
    // searched. For a window that closes mid-scan.
    void cancel();

    bool running() const { return running_; }

  private:
    std::unique_ptr<clsFind> finder_;
    bool running_ = false;
    bool searching_ = false;
    bool cancelled_ = false;
};

}  // namespace kelvor
