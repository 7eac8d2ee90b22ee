#pragma once

#include <iosfwd>
#include <string>

namespace kelvor::cli {

// The name of the window program, which sits in the same folder as `kelvor`.
inline constexpr const char* kWindowProgramName = "kelvor-window";

// The window program beside the program in `folder`.
std::string windowProgramIn(const std::string& folder);

// Replaces this process by the window program in `folder`, giving it argv[1..] as they
// are. Returns only when it cannot be started, after one line on `err` naming the
// program and the reason; the result is then the exit status.
int startWindow(const std::string& folder, int argc, char** argv, std::ostream& err);

}  // namespace kelvor::cli
