#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/PlaylistOutput.h"
#include "cli/Progress.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "cli/StreamPrompts.h"
#include "history/DrawnHistory.h"
#include "history/HistoryLock.h"
#include "library/Quotas.h"
#include "platform/BusyPointer.h"
#include "platform/File.h"
#include "platform/RandomSource.h"
#include "playlist/Generation.h"
#include "playlist/Shake.h"
#include "playlist/SlotNames.h"
#include "playlist/Spread.h"
#include "playlistfile/PlaylistCodec.h"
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
    double wait = kHistoryWaitSeconds;  // for another make's lock on the history
    bool refill = false;
    std::optional<std::string> output;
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
            case OptionId::Wait: {
                const auto seconds = wholeNumber<int>(value);
                if (!seconds || *seconds < 0) {
                    usageError(command, "--wait '" + value + "' is not a number of seconds", err);
                    return std::nullopt;
                }
                request.wait = *seconds;
                break;
            }
            case OptionId::Refill: {
                request.refill = true;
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

// One line per category whose rows in the playlist are fewer than its quotas ask (its
// repeats removed, or songs that could not be read), in slot order; slots of one name
// count as one category.
std::vector<std::string> shortCategories(const Library& library, const PlaylistTable& table) {
    std::map<std::string_view, std::int64_t> rows, asked;
    for (std::int64_t row = 0; row < table.rowCount(); ++row) ++rows[table.cell(row, kCategory)];
    std::vector<std::string_view> order;
    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& slot = library.slot[static_cast<std::size_t>(i)];
        const std::int64_t q = std::min(library.quotas.value[static_cast<std::size_t>(i)],
                                        std::min(slot.count(), slot.list.count()));
        if (q <= 0) continue;
        if (asked.find(slot.name) == asked.end()) order.push_back(slot.name);
        asked[slot.name] += q;
    }
    std::vector<std::string> lines;
    for (const std::string_view name : order)
        if (rows[name] < asked[name])
            lines.push_back(std::string(name) + ": only " + std::to_string(rows[name]) + " of " +
                            std::to_string(asked[name]) + " songs in the playlist");
    return lines;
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
                         .newRounds = request->history.has_value() || request->refill,
                         .refill = request->refill});
    };
    // What killed makes left beside the playlist goes before this one writes there; a
    // live make's temporary file stays, as its process is still there.
    if (request->output) removeLeftTemporaryFiles(std::string(folderOfPath(*request->output)));
    FileStatus historyFailed;
    // Held from before the history is read to after it is written.
    HistoryLock lock;
    if (request->history) {
        lock = HistoryLock::take(*request->history, request->wait);
        if (!lock.lock) {
            progress.clear();
            writeMessage(console.err, command.name, lock.message);
            return 1;
        }
        // Under the lock, so no other make is writing this history now.
        removeLeftTemporaryFiles(std::string(folderOfPath(*request->history)));
        bool built = false;
        const HistoryOutcome outcome = buildWithHistory(*request->history, library, [&] {
            build();
            built = true;
        });
        progress.clear();
        for (const std::string& note : outcome.notes) writeMessage(console.err, command.name, note);
        if (!outcome.ok) {
            // Unreadable or damaged: nothing was built. A failed write after the build
            // still gives the playlist, and says so once the playlist is out.
            if (!built) {
                writeMessage(console.err, command.name, outcome.message);
                return 1;
            }
            historyFailed = outcome.writeFailed;
        }
    } else {
        build();
    }
    const SlotNames names = slotNamesOf(library);
    for (const std::string& line : shortCategories(library, playlist.table)) {
        progress.clear();
        writeMessage(console.err, command.name, line);
    }
    if (request->shake) cmdSHAKE_Click(playlist, names, prompts, random, busy);
    std::string spreadLine;
    if (request->spread) spreadLine = spreadPlaylist(playlist, names, random);
    progress.clear();
    if (!spreadLine.empty()) writeMessage(console.err, command.name, spreadLine);
    int code = prompts.messages() > 0 || historyFailed ? 1 : 0;
    const auto tellHistory = [&](const std::string& where) {
        if (historyFailed)
            writeMessage(console.err, command.name,
                         "could not write the history " + historyFailed->path + ": " +
                             historyFailed->reason() + "; the playlist was " + where);
    };

    if (request->output) {
        if (!writePlaylist(playlist, names, library.LibraryTotal, *request->output, kind,
                           prompts)) {
            if (historyFailed)
                writeMessage(console.err, command.name,
                             "could not write the history " + historyFailed->path + ": " +
                                 historyFailed->reason());
            return 1;
        }
        tellHistory("written to " + *request->output);
        return code;
    }
    StandardOutput output(console.out);
    printRows(playlist.table, output);
    if (!output.finish(console.err, command.name)) return 1;
    tellHistory("printed");
    return code;
}

}  // namespace kelvor::cli
