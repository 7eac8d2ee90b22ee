#pragma once

#include <string>

namespace kelvor {

// Copies what a user sets on a file beside its bytes and mode: its user.* extended
// attributes and its access ACL (kept as the attribute system.posix_acl_access), from
// the file at `from` to the open file `fd`. Other namespaces (security.*, trusted.*)
// belong to the system and are left to it. Returns 0, or the errno value of the first
// attribute that could not be read or set; a file system that keeps no attributes at
// `from` (ENOTSUP) has nothing to copy.
int copyUserAttributes(const std::string& from, int fd);

}  // namespace kelvor
