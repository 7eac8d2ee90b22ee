/*
 * Reports how far the draw has got in each category, and can first clear the marks that record it.
 * A scan fills one Library, the history file is laid over that same object, and one of two writers
 * then reads the counts from it, as TAB-separated lines or as one JSON object. The order matters:
 * a category name given to reset can be looked up only once the scan has named the slots, and the
 * counts mean something only after the history is applied.
 */
#include <ostream>
#include <string>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Progress.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "history/DrawnHistory.h"
#include "history/HistoryLock.h"
#include "library/Texts.h"

namespace kelvor::cli {

namespace {

// The categories that a scan found a folder for.
bool shownCategory(const CategorySlot& slot) {
    // Both tests are needed: a slot can hold a folder value and still carry the name that stands
    // for no folder.
    return slot.hasFolderValue && slot.name != kNoFolderCategoryName;
}

void writeLines(const Library& library, StandardOutput& out) {
    std::string& text = out.text();
    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& slot = library.slot[static_cast<std::size_t>(i)];
        if (!shownCategory(slot)) continue;
        // Numbered from 1, as --reset=N takes it, so slot 0 is printed as 1. Skipped slots leave
        // gaps, and the numbers stay valid for a reset.
        text += std::to_string(i + 1) + '\t';
        appendShown(text, slot.name);
        text += '\t' + std::to_string(slot.count()) + '\t' +
                std::to_string(slot.list.markedCount()) + '\t' + std::to_string(slot.rounds) + '\n';
        // Called between whole lines, so the text gathered so far can go out before the next
        // category is added.
        out.sendIfFull();
    }
}

// Builds the whole object in the output's own text buffer, which the caller's finish() ends. With
// no category to show, the array is simply empty.
void writeJson(const Library& library, const std::string& path, StandardOutput& out) {
    std::string& text = out.text();
    text += "{\"history\":";
    appendJsonText(text, path);
    text += ",\"categories\":[";
    bool first = true;
    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& slot = library.slot[static_cast<std::size_t>(i)];
        if (!shownCategory(slot)) continue;
        text += first ? "" : ",";
        first = false;
        text += "{\"number\":" + std::to_string(i + 1) + ",\"name\":";
        appendJsonText(text, slot.name);
        text += ",\"songs\":" + std::to_string(slot.count()) +
                ",\"drawn\":" + std::to_string(slot.list.markedCount()) +
                ",\"rounds\":" + std::to_string(slot.rounds) + "}";
    }
    text += "]}\n";
}

}  // namespace

// kelvor history FILE: the scan, the history laid over it as make lays it before a
// draw, then per category its songs, those drawn in the round so far and its rounds
// completed. With --reset, the chosen categories' marks go before the file is written
// back, through the same read-and-write as make.
int runHistory(const CommandSpec& command, const ParsedArgs& parsed, const Console& console) {
    if (parsed.operands.size() != 1)
        return usageError(command, "needs one FILE, the history", console.err);
    const std::string& path = parsed.operands.front();
    bool json = false;
    // Three states: unset only reads, an empty value resets every category, and other text picks
    // one.
    std::optional<std::string> reset;
    for (const ParsedOption& option : parsed.options) {
        if (option.id == OptionId::Json) json = true;
        if (option.id == OptionId::Reset) reset = option.value;
    }

    Progress progress(console.err, console.errIsTerminal, console.clock, console.columns);
    Library library;
    ScanRequest request;
    request.programFolder = console.programFolder;
    request.foldersFromSettings = true;
    scanLibrary(library, request, progress, command.name, console.err);

    HistoryOutcome outcome;
    if (reset) {
        int first = 0, last = kSlotCount - 1;
        if (!reset->empty()) {
            // With --reset=3, number is 3 and slot is 2, so first and last both become 2. Text
            // that is no whole number is looked up as a category name.
            const auto number = wholeNumber<int>(*reset);
            const auto slot = number ? std::optional<int>(*number - 1)
                                     : namedCategory(command, library, "--reset='" + *reset + "'",
                                                     *reset, console.err);
            if (!slot) return 2;
            // Catches --reset=0, which became slot -1, before it can index the slot array.
            if (*slot < 0 || *slot >= kSlotCount)
                return usageError(command,
                                  "--reset='" + *reset + "': category " + *reset +
                                      " is outside 1 to " + std::to_string(kSlotCount),
                                  console.err);
            first = last = *slot;
        }
        // As make holds it: from before the read to after the write.
        const HistoryLock lock = HistoryLock::take(path);
        if (!lock.lock) {
            writeMessage(console.err, command.name, lock.message);
            return 1;
        }
        outcome = buildWithHistory(path, library, [&] {
            // Only marks are cleared here; the completed rounds are not assigned.
            for (int i = first; i <= last; ++i) {
                CategoryList& list = library.slot[static_cast<std::size_t>(i)].list;
                for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
            }
        });
    } else {
        outcome = readWithHistory(path, library);
    }
    // Notes are told even when the outcome failed, and before its message.
    for (const std::string& note : outcome.notes) writeMessage(console.err, command.name, note);
    if (!outcome.ok) {
        writeMessage(console.err, command.name, outcome.message);
        return 1;
    }
    StandardOutput out(console.out);
    if (json) {
        writeJson(library, path, out);
    } else {
        writeLines(library, out);
    }
    return out.finish(console.err, command.name) ? 0 : 1;
}

}  // namespace kelvor::cli
