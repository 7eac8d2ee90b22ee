/*
 * Scans the library's category folders and prints what was found. runScan turns the options into a
 * ScanRequest, lets scanLibrary fill the library, and only then writes to standard output, either
 * as category lines with a total or as bare paths. Progress and notes about left-out songs go to
 * standard error, which keeps them out of the printed result.
 */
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
    // Two hooks feed the progress line: the callback starts a new label and count when a
    // category's search begins, and pump adds a step whenever the scan asks for waiting input.
    // Slots count from 0 but are shown from 1, so i = 2 reads "scanning category 3".
    const std::int64_t total = scan.run(library, request, pump, busy, [&](ScanPhase phase, int i) {
        if (phase != ScanPhase::Searching) return;
        progress.phase(
            "scanning category " + std::to_string(i + 1) + " (" + shown(library.slot[i].name) + ")",
            "files seen");
    });
    // The notes below go straight to err, so the progress line must be taken away first.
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

int runScan(const CommandSpec& command, const ParsedArgs& parsed, const Console& console) {
    ScanRequest request;
    request.programFolder = console.programFolder;
    request.foldersFromSettings = true;
    bool list = false;
    bool null = false;
    for (const ParsedOption& option : parsed.options) {
        switch (option.id) {
            case OptionId::Filter:
                request.FilterText = option.value;
                break;
            case OptionId::OnlyCue:
                request.onlyWithCue = true;
                break;
            case OptionId::List:
                list = true;
                break;
            case OptionId::Null:
                null = true;
                break;
            default:
                break;
        }
    }

    Library library;
    Progress progress(console.err, console.errIsTerminal, console.clock, console.columns);
    const std::int64_t total = scanLibrary(library, request, progress, command.name, console.err);

    // With --list there is one line per song: gathered by the buffered writer.
    StandardOutput output(console.out);
    std::string& buffer = output.text();
    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& slot = library.slot[i];
        // Tested before list, so with both options set the paths still come out bare.
        if (null) {
            // Each path as the bytes the file system gave, ended by a NUL, which no path
            // holds: nothing is escaped, and nothing else is printed.
            for (std::int64_t j = 0; j < slot.list.count(); ++j) {
                // Folder and name are joined with nothing between them, so folder(j) has to end in
                // its separator.
                buffer += slot.list.folder(j);
                buffer += slot.list.name(j);
                // A char is appended, not the literal "\0", which would count as an empty string
                // and add nothing.
                buffer += '\0';
                output.sendIfFull();
            }
            continue;
        }
        buffer += std::to_string(i + 1);
        buffer += '\t';
        // Escaped, so a TAB or line break inside a name cannot add a column or a line.
        appendShown(buffer, slot.name);
        buffer += '\t';
        buffer += slot.countText;
        buffer += '\n';
        if (!list) continue;
        for (std::int64_t j = 0; j < slot.list.count(); ++j) {
            appendShown(buffer, slot.list.folder(j));
            appendShown(buffer, slot.list.name(j));
            buffer += '\n';
            output.sendIfFull();
        }
    }
    if (!null) {
        buffer += "total\t";
        buffer += std::to_string(total);
        buffer += '\n';
    }
    return output.finish(console.err, command.name) ? 0 : 1;
}

}  // namespace kelvor::cli
