#include "cli/WindowLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

#include "cli/ShownText.h"
#include "platform/Paths.h"

namespace kelvor::cli {

std::string windowProgramIn(const std::string& folder) {
    return folder + kPathSeparator + kWindowProgramName;
}

int startWindow(const std::string& folder, int argc, char** argv, std::ostream& err) {
    // The program is named by its full path, never looked up in PATH, so the window
    // that starts is the one installed with this program.
    std::string program = windowProgramIn(folder);
    std::vector<char*> args;
    args.reserve(static_cast<std::size_t>(argc) + 1);
    args.push_back(program.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    err.flush();
    ::execv(program.c_str(), args.data());
    const int error = errno;
    writeMessage(err, "",
                 "cannot start the window program " + program + ": " + std::strerror(error));
    return 1;
}

}  // namespace kelvor::cli
