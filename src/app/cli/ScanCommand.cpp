#include "app/cli/Cli.h"

#include <ostream>

namespace kelvor::cli {

int runScan(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "kelvor scan: not built yet\n";
    return 2;
}

}  // namespace kelvor::cli
