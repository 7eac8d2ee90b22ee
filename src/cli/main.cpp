#include <unistd.h>

#include <clocale>
#include <iostream>

#include "cli/Cli.h"
#include "cli/Progress.h"
#include "cli/WindowLauncher.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::ios::sync_with_stdio(false);
    const std::string folder = kelvor::programFolder();
    const kelvor::cli::Console console{std::cout, std::cerr, folder, ::isatty(STDERR_FILENO) == 1};
    if (auto code = kelvor::cli::run(argc, argv, console)) return *code;
    // No subcommand: the window program beside this one, which reads the settings of
    // the same folder.
    return kelvor::cli::startWindow(folder, argc, argv, std::cerr);
}
