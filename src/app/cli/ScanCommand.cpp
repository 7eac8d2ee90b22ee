/*
 * Runs a library scan from the command line and prints the result as tab-separated lines. The
 * options are read in full before the scan starts, so a wrong one returns 2 with nothing scanned.
 * The scan works on a local Library, whose slots are then printed in order, followed by the total.
 */
#include <ostream>

#include "app/cli/Cli.h"
#include "library/Scan.h"
#include "platform/BusyPointer.h"
#include "platform/EventPump.h"
#include "platform/Paths.h"

namespace kelvor::cli {

int runScanWithFolder(const std::vector<std::string>& args, const std::string& programFolder,
                      std::ostream& out, std::ostream& err) {
    ScanRequest request;
    request.programFolder = programFolder;
    bool list = false;
    for (std::size_t a = 0; a < args.size(); ++a) {
        if (args[a] == "--filter") {
            if (a + 1 == args.size()) {
                err << "kelvor scan: --filter needs a text\n";
                return 2;
            }
            // The increment steps over the text, so it isn't read as an option itself: "--filter
            // --list" filters on "--list".
            request.FilterText = args[++a];
        } else if (args[a] == "--only-cue") {
            request.onlyWithCue = true;
        } else if (args[a] == "--list") {
            list = true;
        } else {
            err << "kelvor scan: unknown option '" << args[a]
                << "' (use: --filter TEXT, --only-cue, --list)\n";
            return 2;
        }
    }

    Library library;
    LibraryScan scan;
    NullEventPump pump;
    NullBusyPointer busy;
    const std::int64_t total = scan.Run(library, request, pump, busy);

    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& slot = library.slot[i];
        out << (i + 1) << '\t' << slot.name << '\t' << slot.countText << '\n';
        if (!list)
            continue;
        for (std::int64_t j = 0; j < slot.list.count(); ++j) {
            // Folder and name are joined with nothing between them.
            out << slot.list.folder(j) << slot.list.name(j) << '\n';
        }
    }
    out << "total\t" << total << '\n';
    out.flush();
    // Tested after the flush, so that a write that fails only then still gives 1.
    return out ? 0 : 1;
}

int runScan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runScanWithFolder(args, programFolder(), out, err);
}

}  // namespace kelvor::cli
