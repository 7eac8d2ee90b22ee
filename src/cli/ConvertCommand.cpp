#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/PlaylistOutput.h"

namespace kelvor::cli {

// kelvor convert IN OUT: IN through the load button and OUT through the save button,
// each in the format its extension names, every song kept.
int runConvert(const CommandSpec& command, const ParsedArgs& parsed, const Console& console) {
    if (parsed.operands.size() != 2) return usageError(command, "needs IN and OUT", console.err);
    const std::string& in = parsed.operands[0];
    const std::string& to = parsed.operands[1];
    if (in.empty() || to.empty()) return usageError(command, "a file name is empty", console.err);
    return rewritePlaylist(std::string(command.name), in, to, console, {}, fullPathsAsked(parsed));
}

}  // namespace kelvor::cli
