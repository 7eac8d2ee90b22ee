#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Options.h"
#include "cli/PlaylistOutput.h"
#include "cli/ShownText.h"
#include "platform/RandomSource.h"
#include "playlist/SlotNames.h"
#include "playlist/Spread.h"

namespace kelvor::cli {

// kelvor spread IN OUT: IN through the load button, the rows in spread order, then OUT
// through the save button, every song kept; a file that cannot be read whole writes
// nothing.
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

    MersenneRandom random = seed ? MersenneRandom(*seed) : MersenneRandom();
    return rewritePlaylist("spread", in, to, console,
                           [&](Playlist& playlist, const SlotNames& names) {
                               writeMessage(err, "spread", spreadPlaylist(playlist, names, random));
                           });
}

}  // namespace kelvor::cli
