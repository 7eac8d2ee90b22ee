// The wildcard matcher. The input is a pattern, a NUL, then a name (no NUL: the whole
// input is the pattern, and the name is empty). A name without wildcard characters
// matches itself, and "*" and "*.*" match every name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "finder/Wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    std::string_view pattern = input.substr(0, split);
    std::string_view name =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    kelvor::WildcardPattern compiled(pattern);
    if (compiled.matches(name) != kelvor::wildcardMatch(pattern, name)) std::abort();
    if (name.find_first_of("*?") == std::string_view::npos &&
        !kelvor::WildcardPattern(name).matches(name)) {
        std::abort();
    }
    if (!kelvor::wildcardMatch("*", name) || !kelvor::wildcardMatch("*.*", name)) std::abort();
    return 0;
}
