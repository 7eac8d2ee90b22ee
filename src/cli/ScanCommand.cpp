#include <ostream>
#include <string>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Progress.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "platform/BusyPointer.h"
#include "platform/Paths.h"

namespace kelvor::cli {

std::int64_t scanLibrary(Library& library, const ScanRequest& request, Progress& progress,
                         std::string_view command, std::ostream& err) {
    LibraryScan scan;
    ProgressPump pump(progress);
    NullBusyPointer busy;
    // The scan shows each slot once after its name is read, then once after its songs
    // are in; the slot searched next is the one after that.
    int shownSlots = 0;
    auto searching = [&](int slot) {
        if (slot >= kSlotCount) return;
        progress.phase("scanning category " + std::to_string(slot + 1) + " (" +
                           shown(library.slot[slot].name) + ")",
                       "files seen");
    };
    const std::int64_t total = scan.run(library, request, pump, busy, [&](int i) {
        ++shownSlots;
        if (shownSlots == kSlotCount) {
            searching(0);
        } else if (shownSlots > kSlotCount) {
            searching(i + 1);
        }
    });
    progress.clear();
    for (int i = 0; i < kSlotCount; ++i) {
        const std::int64_t n = library.slot[i].tooLong;
        if (n == 0) continue;
        err << "kelvor " << command << ": " << n << (n == 1 ? " song" : " songs") << " of category "
            << i + 1 << (n == 1 ? " has a path" : " have paths") << " too long to open (over "
            << kLongestOpenablePath << " bytes), left out\n";
    }
    library.LibraryTotal = total;
    return total;
}

int runScan(const std::vector<std::string>& args, const Console& console) {
    const CommandSpec& command = *findCommand("scan");
    int status = 0;
    const auto parsed = commandArgs(command, args, console.out, console.err, status);
    if (!parsed) return status;
    ScanRequest request;
    request.programFolder = console.programFolder;
    bool list = false;
    bool null = false;
    for (const ParsedOption& option : parsed->options) {
        if (option.name == "--filter") {
            request.FilterText = option.value;
        } else if (option.name == "--only-cue") {
            request.onlyWithCue = true;
        } else if (option.name == "--list") {
            list = true;
        } else if (option.name == "--null") {
            null = true;
        }
    }

    Library library;
    Progress progress(console.err, console.errIsTerminal, console.clock, console.columns);
    const std::int64_t total = scanLibrary(library, request, progress, "scan", console.err);

    // The lines are gathered in a buffer and written in large pieces: with --list there
    // is one line per song, and the stream's own insertions per piece cost more than
    // the scan's walk of the folders.
    constexpr std::size_t kChunk = 1 << 16;
    std::string buffer;
    buffer.reserve(kChunk + 4096);
    StandardOutput output(console.out);
    auto spill = [&](bool always) {
        if (always || buffer.size() >= kChunk) {
            output.write(buffer);
            buffer.clear();
        }
    };
    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& slot = library.slot[i];
        if (null) {
            // Each path as the bytes the file system gave, ended by a NUL, which no path
            // holds: nothing is escaped, and nothing else is printed.
            for (std::int64_t j = 0; j < slot.list.count(); ++j) {
                buffer += slot.list.folder(j);
                buffer += slot.list.name(j);
                buffer += '\0';
                spill(false);
            }
            continue;
        }
        buffer += std::to_string(i + 1);
        buffer += '\t';
        appendShown(buffer, slot.name);
        buffer += '\t';
        buffer += slot.countText;
        buffer += '\n';
        if (!list) continue;
        for (std::int64_t j = 0; j < slot.list.count(); ++j) {
            appendShown(buffer, slot.list.folder(j));
            appendShown(buffer, slot.list.name(j));
            buffer += '\n';
            spill(false);
        }
    }
    if (!null) {
        buffer += "total\t";
        buffer += std::to_string(total);
        buffer += '\n';
    }
    spill(true);
    return output.finish(console.err, "scan") ? 0 : 1;
}

int runScanWithFolder(const std::vector<std::string>& args, const std::string& programFolder,
                      std::ostream& out, std::ostream& err) {
    return runScan(args, Console{out, err, programFolder});
}

}  // namespace kelvor::cli
