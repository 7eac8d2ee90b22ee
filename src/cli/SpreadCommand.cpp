#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/PlaylistOutput.h"
#include "cli/ShownText.h"
#include "library/Library.h"
#include "library/Scan.h"
#include "platform/RandomSource.h"
#include "playlist/SlotNames.h"
#include "playlist/Spread.h"

namespace kelvor::cli {

namespace {

// A loaded row's category is the name of the folder that holds its song (an album, as
// often as not); a song that lies under a category's folder of the library gets that
// category instead, as a make gives it, so the spread keeps the library's categories
// apart rather than its albums.
void takeLibraryCategories(PlaylistTable& table, const std::string& programFolder) {
    Library library;
    readCategoryNames(library, programFolder);
    for (std::int64_t row = 0; row < table.rowCount(); ++row) {
        const int slot = slotHolding(library, table.cell(row, kFilePath));
        if (slot >= 0)
            table.setCell(row, kCategory, library.slot[static_cast<std::size_t>(slot)].name);
    }
}

}  // namespace

// kelvor spread IN OUT: IN through the load button, the rows in spread order, then OUT
// through the save button, every song kept; a file that cannot be read whole writes
// nothing.
int runSpread(const CommandSpec& command, const ParsedArgs& parsed, const Console& console) {
    std::ostream& err = console.err;
    std::optional<std::uint64_t> seed;
    for (const ParsedOption& option : parsed.options) {
        if (option.id != OptionId::Seed) continue;
        seed = seedOption(command, option.value, err);
        if (!seed) return 2;
    }
    if (parsed.operands.size() != 2) return usageError(command, "needs IN and OUT", err);
    const std::string& in = parsed.operands[0];
    const std::string& to = parsed.operands[1];
    if (in.empty() || to.empty()) return usageError(command, "a file name is empty", err);

    MersenneRandom random = seed ? MersenneRandom(*seed) : MersenneRandom();
    return rewritePlaylist(
        std::string(command.name), in, to, console,
        [&](Playlist& playlist, const SlotNames& names) {
            takeLibraryCategories(playlist.table, console.programFolder);
            writeMessage(err, command.name, spreadPlaylist(playlist, names, random));
        },
        fullPathsAsked(parsed));
}

}  // namespace kelvor::cli
