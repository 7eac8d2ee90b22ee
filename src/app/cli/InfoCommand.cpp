/*
 * Answers info with one line on err and status 2, whatever its arguments.
 */
#include "app/cli/Cli.h"

#include <ostream>

namespace kelvor::cli {

int runInfo(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "kelvor info: not built yet\n";
    return 2;
}

}  // namespace kelvor::cli
