// The settings reader. The input is a section name, a NUL, a key name, a NUL, then the
// file's bytes; a missing part is empty. The lookup of one key and the section read
// once for many lookups must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/ProfileString.h"

namespace {

std::string_view takePart(std::string_view& rest) {
    std::size_t end = rest.find('\0');
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view section = takePart(rest);
    std::string_view key = takePart(rest);
    std::string_view contents = rest;
    const std::size_t bufferSize = 1 + size % 300;

    std::string one = kelvor::ProfileLookup(contents, section, key, "default", bufferSize);
    if (one.size() >= bufferSize) std::abort();
    kelvor::ProfileSection read(contents, section);
    if (read.value(key, "default", bufferSize) != one) std::abort();
    if (read.hasValue(key) != !kelvor::ProfileLookup(contents, section, key, "", 4096).empty()) {
        std::abort();
    }
    return 0;
}
