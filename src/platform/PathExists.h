#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor {

// Whether a file (or folder) is at `path`, links followed.
bool pathExists(const std::string& path);

// Answers for each of `paths` whether a file (or folder) is still at it.
using PathsStillThere = std::function<std::vector<bool>(const std::vector<std::string_view>&)>;

// pathExists with a memory of folders, over a list: each folder above the paths asked
// about is looked up once, and a path under a folder that is not there is not there
// either, without a look of its own (the paths of an unmounted disk or a deleted album
// cost one look for all of them). Where several paths in a row share a folder, the
// folder is listed once instead of a look per path: a name it holds is there (a link
// in it when a look follows it), and only a name it does not hold gets a look of its
// own. Many folders to look at are shared among the workers of a pool of its own. The
// memory, and the pool's threads, last as long as the checker.
PathsStillThere pathExistsByFolder();

}  // namespace kelvor
