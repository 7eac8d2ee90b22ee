#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/PlaylistOutput.h"
#include "cli/Progress.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "cli/StreamPrompts.h"
#include "library/Quotas.h"
#include "platform/BusyPointer.h"
#include "platform/RandomSource.h"
#include "playlist/Generation.h"
#include "playlist/Shake.h"
#include "playlist/SlotNames.h"
#include "playlist/Spread.h"
#include "playlistfile/DrawnHistory.h"
#include "text/NumberText.h"

namespace kelvor::cli {

namespace {

// What the options of make ask for.
struct MakeRequest {
    ScanRequest scan;
    // The quota text per slot, as if typed into its box; none leaves the box at "0".
    std::array<std::optional<std::string>, kSlotCount> quota;
    TwinsBy twins = TwinsBy::FilePath;  // TwinsBy::Artist with "NO Dupes"
    std::optional<std::uint64_t> seed;
    bool shake = false;
    bool spread = false;
    std::optional<std::string> history;
    std::optional<std::string> output;
    bool fullPaths = false;  // --absolute
};

// The options into a request; a usage error gives its line and nullopt.
std::optional<MakeRequest> readRequest(const CommandSpec& command, const ParsedArgs& parsed,
                                       std::ostream& err) {
    MakeRequest request;
    std::optional<std::string> all;
    std::array<std::optional<std::string>, kSlotCount> own;
    for (const ParsedOption& option : parsed.options) {
        const std::string& value = option.value;
        switch (option.id) {
            case OptionId::Quota: {
                const auto equals = value.find('=');
                const auto number =
                    equals == std::string::npos
                        ? std::nullopt
                        : wholeNumber<int>(std::string_view(value).substr(0, equals));
                if (!number) {
                    usageError(command, "--quota '" + value + "' is not N=Q", err);
                    return std::nullopt;
                }
                if (*number < 1 || *number > kSlotCount) {
                    usageError(command,
                               "--quota '" + value + "': category " + std::to_string(*number) +
                                   " is outside 1 to " + std::to_string(kSlotCount),
                               err);
                    return std::nullopt;
                }
                std::string quota = value.substr(equals + 1);
                if (!quotaNumber(quota)) {
                    usageError(command, "--quota '" + value + "': '" + quota + "' is not a number",
                               err);
                    return std::nullopt;
                }
                own[static_cast<std::size_t>(*number - 1)] = std::move(quota);
                break;
            }
            case OptionId::All: {
                if (!quotaNumber(value)) {
                    usageError(command, "--all '" + value + "' is not a number", err);
                    return std::nullopt;
                }
                all = value;
                break;
            }
            case OptionId::NoDupes: {
                request.twins = TwinsBy::Artist;
                break;
            }
            case OptionId::OnlyCue: {
                request.scan.onlyWithCue = true;
                break;
            }
            case OptionId::Filter: {
                request.scan.FilterText = value;
                break;
            }
            case OptionId::Seed: {
                request.seed = seedOption(command, value, err);
                if (!request.seed) return std::nullopt;
                break;
            }
            case OptionId::Shake: {
                request.shake = true;
                break;
            }
            case OptionId::Spread: {
                request.spread = true;
                break;
            }
            case OptionId::History: {
                if (value.empty()) {
                    usageError(command, "--history needs a file name", err);
                    return std::nullopt;
                }
                request.history = value;
                break;
            }
            case OptionId::Absolute: {
                request.fullPaths = true;
                break;
            }
            case OptionId::Output: {
                if (value.empty()) {
                    usageError(command, "-o needs a file name", err);
                    return std::nullopt;
                }
                request.output = value;
                break;
            }
            default:
                break;
        }
    }
    bool any = all.has_value();
    for (std::size_t i = 0; i < own.size(); ++i) {
        // A category's own quota wins over --all, whatever their order.
        request.quota[i] = own[i] ? own[i] : all;
        any = any || own[i].has_value();
    }
    if (!any) {
        usageError(command, "no quota given (--quota N=Q or --all Q)", err);
        return std::nullopt;
    }
    if (request.shake && request.spread) {
        // Each puts the whole playlist in an order of its own: one would undo the other.
        usageError(command, "--shake and --spread each order the whole playlist: give one", err);
        return std::nullopt;
    }
    return request;
}

}  // namespace

// kelvor make: the scan, the quotas typed into their boxes, the make button, SHAKE on
// request, then the rows printed or the playlist saved.
int runMake(const CommandSpec& command, const ParsedArgs& parsed, const Console& console) {
    auto request = readRequest(command, parsed, console.err);
    if (!request) return 2;
    request->scan.programFolder = console.programFolder;

    Progress progress(console.err, console.errIsTerminal, console.clock, console.columns);
    StreamPrompts prompts(std::string(command.name), console.err, &progress);
    Library library;
    library.FilterText = request->scan.FilterText;
    scanLibrary(library, request->scan, progress, command.name, console.err);
    for (int i = 0; i < kSlotCount; ++i) {
        followCount(library, i);
        if (const auto& text = request->quota[static_cast<std::size_t>(i)])
            changeQuotaText(library, i, *text);
    }

    MersenneRandom random = request->seed ? MersenneRandom(*request->seed) : MersenneRandom();
    NullBusyPointer busy;
    Playlist playlist;
    progress.phase("building " + std::to_string(library.quotas.total) + " songs", "read");
    const ReaderKind kind = readerKindSetting(console.programFolder);
    const TrackReader reader = [&progress, kind](const std::string& path, OpenedEntry* entry) {
        progress.step();
        return readTrackFromFile(path, entry, kind);
    };
    const auto build = [&] {
        // With a history, a slot whose songs are all drawn starts its new round within
        // this build instead of drawing songs again.
        cmdMAKEPL_Click(playlist, library,
                        {.quotas = library.quotas.value,
                         .prompts = prompts,
                         .random = random,
                         .busy = busy,
                         .twins = request->twins,
                         .readTrack = reader,
                         .newRounds = request->history.has_value()});
    };
    bool historyFailed = false;
    if (request->history) {
        bool built = false;
        const HistoryOutcome outcome = buildWithHistory(*request->history, library, [&] {
            build();
            built = true;
        });
        if (!outcome.ok) {
            progress.clear();
            writeMessage(console.err, command.name, outcome.message);
            // Unreadable or damaged: nothing was built. A failed write after the build
            // still gives the playlist, with the failure in the exit status.
            if (!built) return 1;
            historyFailed = true;
        }
    } else {
        build();
    }
    const SlotNames names = slotNamesOf(library);
    if (request->shake) cmdSHAKE_Click(playlist, names, prompts, random, busy);
    std::string spreadLine;
    if (request->spread) spreadLine = spreadPlaylist(playlist, names, random);
    progress.clear();
    if (!spreadLine.empty()) writeMessage(console.err, command.name, spreadLine);
    int code = prompts.messages() > 0 || historyFailed ? 1 : 0;

    if (request->output) {
        if (!writePlaylist(playlist, names, library.LibraryTotal, *request->output, kind, prompts,
                           {.fullPaths = request->fullPaths}))
            code = 1;
        return code;
    }
    StandardOutput output(console.out);
    printRows(playlist.table, output);
    if (!output.finish(console.err, command.name)) return 1;
    return code;
}

}  // namespace kelvor::cli
