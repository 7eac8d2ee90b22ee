/*
 * Carries selected extended attributes from a file named by its path to a descriptor that is
 * already open. copyUserAttributes lists the names, filters them with isCopied and, for each one
 * kept, fetches the value through readAll and sets it before going on to the next. An error other
 * than a vanished attribute ends the loop, and what was set by then stays on fd.
 */
#include "platform/FileAttributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace kelvor {

namespace {

bool isCopied(std::string_view name) {
    return name.starts_with("user.") || name == "system.posix_acl_access";
}

// Calls `get(buffer, size)` until the buffer holds the whole answer: a first call for
// the size, then again should the value have grown in between.
template <class Get>
int readAll(std::vector<char>& buffer, Get get) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return errno;
        buffer.resize(static_cast<std::size_t>(size));
        // An empty answer has to end here: a second call with size 0 would only ask for the length
        // again.
        if (size == 0) return 0;
        const ssize_t got = get(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) return errno;
    }
    return ERANGE;
}

}  // namespace

int copyUserAttributes(const std::string& from, int fd) {
    std::vector<char> names;
    int error = readAll(
        names, [&](char* out, std::size_t size) { return ::listxattr(from.c_str(), out, size); });
    if (error == ENOTSUP) return 0;
    if (error != 0) return error;
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        // The listing is a run of NUL-terminated names: for "user.a" and "user.b", at goes 0, 7,
        // 14 and stops.
        const std::string_view name(names.data() + at);
        at += name.size() + 1;
        if (!isCopied(name)) continue;
        const std::string key(name);
        error = readAll(value, [&](char* out, std::size_t size) {
            return ::getxattr(from.c_str(), key.c_str(), out, size);
        });
        if (error == ENODATA) continue;  // gone since the listing
        if (error != 0) return error;
        if (::fsetxattr(fd, key.c_str(), value.data(), value.size(), 0) != 0) return errno;
    }
    return 0;
}

}  // namespace kelvor
