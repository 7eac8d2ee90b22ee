#include <ostream>
#include <string>

#include "cli/Cli.h"
#include "cli/Options.h"
#include "cli/PlaylistOutput.h"
#include "cli/Progress.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "cli/StreamPrompts.h"
#include "playlist/SlotNames.h"
#include "playlistfile/PlaylistFiles.h"

namespace kelvor::cli {

// kelvor load FILE...: each file through the load button in turn, into one table, whose
// rows are then printed. A line naming a missing song, or a file that cannot be read,
// is one message on standard error, and the load goes on with what follows.
int runLoad(const std::vector<std::string>& args, const Console& console) {
    const CommandSpec& command = *findCommand("load");
    int status = 0;
    const auto parsed = commandArgs(command, args, console.out, console.err, status);
    if (!parsed) return status;

    Progress progress(console.err, console.errIsTerminal, console.clock, console.columns);
    StreamPrompts prompts("load", console.err, &progress);
    const SlotNames names = slotNamesOf(Library{});
    Playlist playlist;
    PlaylistFileState state;
    const PlaylistFileContext context = loadContext(
        prompts, names, console.programFolder, readerKindSetting(console.programFolder), progress);
    for (const std::string& file : parsed->operands) {
        progress.phase("loading " + shown(file), "songs read");
        prompts.choose(file);
        cmdOPEN_Click(playlist, state, context);
    }
    progress.clear();

    StandardOutput output(console.out);
    printRows(playlist.table, output);
    if (!output.finish(console.err, "load")) return 1;
    return prompts.messages() > 0 ? 1 : 0;
}

}  // namespace kelvor::cli
