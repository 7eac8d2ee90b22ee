#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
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
#include "library/Texts.h"
#include "platform/BusyPointer.h"
#include "platform/File.h"
#include "platform/RandomSource.h"
#include "playlist/Generation.h"
#include "playlist/KILLTWIN.h"
#include "playlist/Shake.h"
#include "playlist/SlotNames.h"
#include "playlist/Spread.h"
#include "playlistfile/PlaylistCodec.h"
#include "text/CaseFold.h"
#include "text/NumberText.h"

namespace kelvor::cli {

namespace {

// A --quota whose category is named rather than numbered: the name is looked up once
// the scan has named the slots.
struct NamedQuota {
    std::string option;  // the whole value, for messages
    std::string name;
    std::string quota;
};

// A key made of digits numbers a slot; a sign before digits is neither a number nor a
// name; anything else names a category.
enum class QuotaKey { Number, Name, Malformed };
QuotaKey quotaKeyKind(std::string_view key) {
    if (key.empty()) return QuotaKey::Malformed;
    const std::string_view digits = key.front() == '+' || key.front() == '-' ? key.substr(1) : key;
    const bool allDigits =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!allDigits) return QuotaKey::Name;
    return digits.size() == key.size() ? QuotaKey::Number : QuotaKey::Malformed;
}

// A quota in time: hours, minutes and seconds, each a whole number with its unit, in
// that order, at least one of them ("45m", "1h30m", "90s"); nullopt for anything else,
// so that a number of songs is never read as a time.
std::optional<std::int64_t> quotaSeconds(std::string_view text) {
    constexpr std::pair<char, std::int64_t> kUnits[] = {{'h', 3600}, {'m', 60}, {'s', 1}};
    std::int64_t seconds = 0;
    std::size_t unit = 0;
    bool any = false;
    while (!text.empty()) {
        const std::size_t digits = text.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string_view::npos || digits > 9) return std::nullopt;
        while (unit < std::size(kUnits) && kUnits[unit].first != text[digits]) ++unit;
        if (unit == std::size(kUnits)) return std::nullopt;
        seconds += *wholeNumber<std::int64_t>(text.substr(0, digits)) * kUnits[unit].second;
        ++unit;
        any = true;
        text.remove_prefix(digits + 1);
    }
    if (!any) return std::nullopt;
    return seconds;
}

bool isQuota(std::string_view text) {
    return quotaNumber(std::string(text)).has_value() || quotaSeconds(text).has_value();
}

// "3:58:40": hours, then minutes and seconds in two digits each.
std::string clockText(std::int64_t seconds) {
    const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string songsText(std::int64_t songs) {
    return std::to_string(songs) + (songs == 1 ? " song" : " songs");
}

// What a build with quotas in time ends with on standard error: per category that has
// rows, their playing time and count, then the whole playlist's. A row without a
// playing time adds none and is said.
void writeTimes(std::ostream& err, std::string_view command, const PlaylistTable& table,
                const Library& library, const std::array<std::int64_t, kSlotCount>& withoutTime) {
    std::int64_t allSeconds = 0;
    std::vector<std::string> seen;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& name = library.slot[static_cast<std::size_t>(i)].name;
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        std::int64_t songs = 0, seconds = 0, untimed = 0;
        for (std::int64_t r = 0; r < table.rowCount(); ++r) {
            if (table.cell(r, 0) != name) continue;
            ++songs;
            const std::int64_t s = table.seconds(r);
            if (s >= 0) {
                seconds += s;
            } else {
                ++untimed;
            }
        }
        std::int64_t passedOver = 0;
        for (int j = i; j < kSlotCount; ++j)
            if (library.slot[static_cast<std::size_t>(j)].name == name)
                passedOver += withoutTime[static_cast<std::size_t>(j)];
        allSeconds += seconds;
        if (songs == 0 && passedOver == 0) continue;
        std::string line = name + ": " + clockText(seconds) + " in " + songsText(songs);
        if (untimed > 0) line += ", " + std::to_string(untimed) + " without a playing time";
        if (passedOver > 0)
            line += "; passed over for want of a playing time: " + songsText(passedOver);
        writeMessage(err, command, line);
    }
    writeMessage(err, command, clockText(allSeconds) + " in " + songsText(table.rowCount()));
}

// What the options of make ask for.
struct MakeRequest {
    ScanRequest scan;
    // The quota text per slot, as if typed into its box; none leaves the box at "0".
    std::array<std::optional<std::string>, kSlotCount> quota;
    // Named in the order given; each wins over --all and over a numbered quota given
    // for the same slot.
    std::vector<NamedQuota> named;
    TwinsBy twins = TwinsBy::FilePath;  // TwinsBy::Artist with "NO Dupes"
    std::optional<std::uint64_t> seed;
    bool shake = false;
    bool spread = false;
    std::int64_t gap = 0;  // --spread=GAP; 0 for the most the list allows
    std::optional<std::string> history;
    double wait = kHistoryWaitSeconds;  // for another make's lock on the history
    bool refill = false;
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
                const std::string_view key = equals == std::string::npos
                                                 ? std::string_view()
                                                 : std::string_view(value).substr(0, equals);
                const QuotaKey kind = quotaKeyKind(key);
                const auto number =
                    kind == QuotaKey::Number ? wholeNumber<int>(key) : std::optional<int>();
                if (kind == QuotaKey::Malformed || (kind == QuotaKey::Number && !number)) {
                    usageError(command, "--quota '" + value + "' is not N=Q", err);
                    return std::nullopt;
                }
                std::string quota = value.substr(equals + 1);
                if (!isQuota(quota)) {
                    usageError(command,
                               "--quota '" + value + "': '" + quota +
                                   "' is neither a number nor a time such as 45m or 1h30m",
                               err);
                    return std::nullopt;
                }
                if (kind == QuotaKey::Name) {
                    request.named.push_back({value, std::string(key), std::move(quota)});
                    break;
                }
                if (*number < 1 || *number > kSlotCount) {
                    usageError(command,
                               "--quota '" + value + "': category " + std::to_string(*number) +
                                   " is outside 1 to " + std::to_string(kSlotCount),
                               err);
                    return std::nullopt;
                }
                own[static_cast<std::size_t>(*number - 1)] = std::move(quota);
                break;
            }
            case OptionId::All: {
                if (!isQuota(value)) {
                    usageError(
                        command,
                        "--all '" + value + "' is neither a number nor a time such as 45m or 1h30m",
                        err);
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
                if (value.empty()) {
                    request.gap = 0;
                    break;
                }
                const auto gap = wholeNumber<std::int64_t>(value);
                if (!gap || *gap < 1) {
                    usageError(command,
                               "--spread='" + value +
                                   "': the gap is a whole number of songs "
                                   "from 1",
                               err);
                    return std::nullopt;
                }
                request.gap = *gap;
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
    bool any = all.has_value() || !request.named.empty();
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
    request->scan.foldersFromSettings = true;

    Progress progress(console.err, console.errIsTerminal, console.clock, console.columns);
    StreamPrompts prompts(std::string(command.name), console.err, &progress);
    Library library;
    library.FilterText = request->scan.FilterText;
    scanLibrary(library, request->scan, progress, command.name, console.err);
    for (const NamedQuota& named : request->named) {
        const auto slot = namedCategory(command, library, "--quota '" + named.option + "'",
                                        named.name, console.err);
        if (!slot) {
            progress.clear();
            return 2;
        }
        request->quota[static_cast<std::size_t>(*slot)] = named.quota;
    }
    std::array<std::int64_t, kSlotCount> targetSeconds;
    targetSeconds.fill(-1);
    std::array<std::int64_t, kSlotCount> withoutTime{};
    bool timed = false;
    for (int i = 0; i < kSlotCount; ++i) {
        followCount(library, i);
        const auto& text = request->quota[static_cast<std::size_t>(i)];
        if (!text) continue;
        const auto seconds = quotaSeconds(*text);
        timed = timed || seconds.has_value();
        targetSeconds[static_cast<std::size_t>(i)] = seconds.value_or(-1);
        changeQuotaText(library, i, seconds ? "0" : *text);
    }

    MersenneRandom random = request->seed ? MersenneRandom(*request->seed) : MersenneRandom();
    NullBusyPointer busy;
    Playlist playlist;
    std::int64_t wantedSeconds = 0;
    for (const std::int64_t seconds : targetSeconds)
        wantedSeconds += std::max<std::int64_t>(seconds, 0);
    progress.phase("building " + std::to_string(library.quotas.total) + " songs" +
                       (timed ? " and " + clockText(wantedSeconds) : std::string()),
                   "read");
    const ReaderKind kind = readerKindSetting(console.programFolder);
    const auto build = [&] {
        // With a history, a slot whose songs are all drawn starts its new round within
        // this build instead of drawing songs again.
        cmdMAKEPL_Click(playlist, library,
                        {.quotas = library.quotas.value,
                         .prompts = prompts,
                         .random = random,
                         .busy = busy,
                         .twins = request->twins,
                         .readTrack = trackReaderOf(kind),
                         .newRounds = request->history.has_value() || request->refill,
                         .refill = request->refill,
                         .songRead = [&progress] { progress.step(); },
                         .seconds = &targetSeconds,
                         .withoutTime = &withoutTime});
    };
    // A gap wider than the drawn list allows is a usage error, told before anything is
    // written: the most it allows.
    std::optional<std::int64_t> gapTooWide;
    const auto checkGap = [&] {
        if (!request->spread || request->gap == 0) return;
        std::vector<std::string_view> artists;
        const int column = twinKeyColumn(TwinsBy::Artist);
        for (std::int64_t r = 0; r < playlist.table.rowCount(); ++r)
            artists.push_back(playlist.table.cell(r, column));
        const SpreadBound bound = spreadBound(artists);
        if (bound.largestCount >= 2 && request->gap > bound.distance) gapTooWide = bound.distance;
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
            // The marks and rounds as the history left them, put back when the gap is
            // refused, so the file is written with nothing of this build in it.
            std::vector<std::vector<bool>> marks(kSlotCount);
            std::array<std::int64_t, kSlotCount> rounds{};
            for (std::size_t i = 0; i < marks.size(); ++i) {
                rounds[i] = library.slot[i].rounds;
                for (std::int64_t j = 0; j < library.slot[i].list.count(); ++j)
                    marks[i].push_back(library.slot[i].list.marked(j));
            }
            build();
            built = true;
            checkGap();
            if (!gapTooWide) return;
            for (std::size_t i = 0; i < marks.size(); ++i) {
                library.slot[i].rounds = rounds[i];
                for (std::int64_t j = 0; j < library.slot[i].list.count(); ++j)
                    library.slot[i].list.setMarked(j, marks[i][static_cast<std::size_t>(j)]);
            }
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
        checkGap();
    }
    const SlotNames names = slotNamesOf(library);
    for (const std::string& line : shortCategories(library, playlist.table)) {
        progress.clear();
        writeMessage(console.err, command.name, line);
    }
    if (request->shake) cmdSHAKE_Click(playlist, names, prompts, random, busy);
    std::string spreadLine;
    if (gapTooWide) {
        progress.clear();
        return usageError(command,
                          "--spread=" + std::to_string(request->gap) +
                              ": this list allows artists at most " + std::to_string(*gapTooWide) +
                              " songs apart",
                          console.err);
    }
    if (request->spread) spreadLine = spreadPlaylist(playlist, names, random, request->gap);
    progress.clear();
    if (!spreadLine.empty()) writeMessage(console.err, command.name, spreadLine);
    if (timed) writeTimes(console.err, command.name, playlist.table, library, withoutTime);
    int code = prompts.messages() > 0 || historyFailed ? 1 : 0;
    const auto tellHistory = [&](const std::string& where) {
        if (historyFailed)
            writeMessage(console.err, command.name,
                         "could not write the history " + historyFailed->path + ": " +
                             historyFailed->reason() + "; the playlist was " + where);
    };

    if (request->output) {
        if (!writePlaylist(playlist, names, library.LibraryTotal, *request->output, kind, prompts,
                           {.fullPaths = request->fullPaths})) {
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
