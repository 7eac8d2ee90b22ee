#include <QApplication>

#include <clocale>
#include <iostream>

#include "app/Form1.h"
#include "app/QtPlatform.h"
#include "cli/Cli.h"
#include "platform/Paths.h"
#include "platform/RandomSource.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::ios::sync_with_stdio(false);
    if (auto code = kelvor::cli::run(argc, argv, std::cout, std::cerr)) return *code;

    QApplication app(argc, argv);
    kelvor::QtPrompts prompts;
    kelvor::QtEventPump pump;
    kelvor::QtBusyPointer busy;
    kelvor::MersenneRandom random;
    kelvor::Form1 window({&prompts, &pump, &busy, &random, kelvor::programFolder()});
    prompts.setParent(&window);
    window.show();
    return app.exec();
}
