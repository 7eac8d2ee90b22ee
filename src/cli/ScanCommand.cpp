#include <ostream>
#include <string>

#include "cli/Cli.h"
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
    const std::int64_t total = scan.run(library, request, pump, busy);

    // The lines are gathered in a buffer and written in large pieces: with --list there
    // is one line per song, and the stream's own insertions per piece cost more than
    // the scan's walk of the folders.
    constexpr std::size_t kChunk = 1 << 16;
    std::string buffer;
    buffer.reserve(kChunk + 4096);
    auto spill = [&](bool always) {
        if (always || buffer.size() >= kChunk) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    };
    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& slot = library.slot[i];
        buffer += std::to_string(i + 1);
        buffer += '\t';
        buffer += slot.name;
        buffer += '\t';
        buffer += slot.countText;
        buffer += '\n';
        if (!list) continue;
        for (std::int64_t j = 0; j < slot.list.count(); ++j) {
            buffer += slot.list.folder(j);
            buffer += slot.list.name(j);
            buffer += '\n';
            spill(false);
        }
    }
    buffer += "total\t";
    buffer += std::to_string(total);
    buffer += '\n';
    spill(true);
    out.flush();
    return out ? 0 : 1;
}

int runScan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runScanWithFolder(args, programFolder(), out, err);
}

}  // namespace kelvor::cli
