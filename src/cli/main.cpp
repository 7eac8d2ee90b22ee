#include <unistd.h>

#include <clocale>
#include <iostream>

#include "cli/Cli.h"
#include "cli/Progress.h"
#include "cli/WindowLauncher.h"
#include "platform/Paths.h"
#include "settings/SettingsFolder.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::ios::sync_with_stdio(false);
    const kelvor::cli::Console console{std::cout, std::cerr, kelvor::settingsFolder().folder,
                                       ::isatty(STDERR_FILENO) == 1};
    if (auto code = kelvor::cli::run(argc, argv, console)) return *code;
    // No subcommand: the window program beside this one, which finds the same settings
    // folder from the same program folder.
    return kelvor::cli::startWindow(kelvor::programFolder(), argc, argv, std::cerr);
}
