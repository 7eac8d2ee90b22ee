/*
 * Turns a category name into its zero-based slot index, or reports a usage error and returns
 * nothing when no slot or several slots match.
 */
#include <ostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Options.h"
#include "library/Texts.h"
#include "text/CaseFold.h"

namespace kelvor::cli {

std::optional<int> namedCategory(const CommandSpec& command, const Library& library,
                                 const std::string& what, std::string_view name,
                                 std::ostream& err) {
    // Both sides are compared by sort key, so the whole name must match, not just a part.
    const std::string key = sortKeyText(name, TextEncoding::Utf8);
    std::vector<int> matches;
    std::string names;
    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& slot = library.slot[static_cast<std::size_t>(i)];
        // Slots skipped here are neither matched nor listed in the error.
        if (!slot.hasFolderValue || slot.name == kNoFolderCategoryName) continue;
        if (!names.empty()) names += ", ";
        // Shown numbers start at 1, while matches keeps indexes from 0.
        names += std::to_string(i + 1) + " " + slot.name;
        if (sortKeyText(slot.name, TextEncoding::Utf8) == key) matches.push_back(i);
    }
    if (matches.size() == 1) return matches.front();
    std::string line = what + ": ";
    if (matches.empty()) {
        line += "no category is named '" + std::string(name) +
                "' (categories: " + (names.empty() ? std::string("none") : names) + ")";
    } else {
        line += "'" + std::string(name) + "' names categories";
        for (const int i : matches)
            line += " " + std::to_string(i + 1) + " " +
                    library.slot[static_cast<std::size_t>(i)].name + ",";
        // At least two matches each left a trailing comma; the last becomes the semicolon, as in
        // "1 Rock, 3 Rock; give its number".
        line.back() = ';';
        line += " give its number";
    }
    usageError(command, line, err);
    return std::nullopt;
}

}  // namespace kelvor::cli
