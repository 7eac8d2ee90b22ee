#include <QApplication>

#include <iostream>

#include "app/Form1.h"
#include "app/cli/Cli.h"

int main(int argc, char** argv) {
    if (auto code = kelvor::cli::run(argc, argv, std::cout, std::cerr)) return *code;

    QApplication app(argc, argv);
    kelvor::Form1 window;
    window.show();
    return app.exec();
}
