#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Options.h"
#include "cli/PlaylistOutput.h"
#include "cli/Progress.h"
#include "cli/ShownText.h"
#include "cli/StreamPrompts.h"
#include "platform/RandomSource.h"
#include "playlist/SlotNames.h"
#include "playlist/Spread.h"
#include "playlistfile/PlaylistFiles.h"

namespace kelvor::cli {

// kelvor spread IN OUT: IN through the load button, the rows in spread order, then OUT
// through the save button. A line naming a missing song is reported and left out, as
// the load leaves it out; a file that cannot be read whole writes nothing.
int runSpread(const std::vector<std::string>& args, const Console& console) {
    std::ostream& err = console.err;
    const CommandSpec& command = *findCommand("spread");
    int status = 0;
    const auto parsed = commandArgs(command, args, console.out, err, status);
    if (!parsed) return status;
    std::optional<std::uint64_t> seed;
    for (const ParsedOption& option : parsed->options) {
        if (option.name != "--seed") continue;
        seed = seedOption(command, option.value, err);
        if (!seed) return 2;
    }
    if (parsed->operands.size() != 2) return usageError(command, "needs IN and OUT", err);
    const std::string& in = parsed->operands[0];
    const std::string& to = parsed->operands[1];
    if (in.empty() || to.empty()) return usageError(command, "a file name is empty", err);

    Progress progress(err, console.errIsTerminal, console.clock, console.columns);
    StreamPrompts prompts("spread", err, &progress);
    const SlotNames names = slotNamesOf(Library{});
    Playlist playlist;
    PlaylistFileState state;
    const ReaderKind reader = readerKindSetting(console.programFolder);
    const PlaylistFileContext context =
        loadContext(prompts, names, console.programFolder, reader, progress);
    progress.phase("loading " + shown(in), "songs read");
    prompts.choose(in);
    // The load sets a caption only when it has read the file to its end.
    if (!cmdOPEN_Click(playlist, state, context).caption) {
        progress.clear();
        return 1;
    }
    progress.clear();

    MersenneRandom random = seed ? MersenneRandom(*seed) : MersenneRandom();
    writeMessage(err, "spread", spreadPlaylist(playlist, names, random));
    if (!writePlaylist(playlist, names, context.LibraryTotal, to, reader, prompts)) return 1;
    return 0;
}

}  // namespace kelvor::cli
