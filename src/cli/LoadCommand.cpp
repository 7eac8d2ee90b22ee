#include <ostream>
#include <string>

#include "cli/Cli.h"
#include "cli/Options.h"
#include "cli/PlaylistOutput.h"
#include "cli/Progress.h"
#include "cli/ShownText.h"
#include "cli/StreamPrompts.h"
#include "playlist/SlotNames.h"
#include "playlistfile/PlaylistFiles.h"

namespace kelvor::cli {

// kelvor load FILE...: each file through the load button in turn, into one table, whose
// rows are then printed. A line naming a missing song, or a file that cannot be read,
// is one message on standard error, and the load goes on with what follows.
int runLoad(const std::vector<std::string>& args, const Console& console) {
    const CommandSpec& command = *findCommand("load");
    const auto parsed = parseArgs(command, args, console.err);
    if (!parsed) return 2;
    if (parsed->help) {
        console.out << commandHelp(command);
        return 0;
    }

    Progress progress(console.err, console.errIsTerminal, console.clock, console.columns);
    StreamPrompts prompts("load", console.err, &progress);
    // No scan: a loaded row takes its category from its path, and the library total is
    // that of no scan.
    const Library library;
    const SlotNames names = slotNamesOf(library);
    Playlist playlist;
    PlaylistFileState state;
    PlaylistFileContext context{prompts, names};
    context.LibraryTotal = library.LibraryTotal;
    context.programFolder = console.programFolder;
    context.readTrack = [&progress](const std::string& path, OpenedEntry* entry) {
        progress.step();
        return readTrackFromFile(path, entry);
    };
    for (const std::string& file : parsed->operands) {
        progress.phase("loading " + shown(file), "songs read");
        prompts.choose(file);
        cmdOPEN_Click(playlist, state, context);
    }
    progress.clear();

    if (!printRows(playlist.table, console.out)) {
        console.err << "kelvor load: standard output: cannot be written\n";
        return 1;
    }
    return prompts.messages() > 0 ? 1 : 0;
}

}  // namespace kelvor::cli
