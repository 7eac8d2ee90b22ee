// window_scan_driver PROGRAM-FOLDER [--no-scan]: opens the real window with the settings
// of PROGRAM-FOLDER, clicks "SCAN MY MUSIC LIBRAIRY" once, prints the caption the scan
// left and ends. With --no-scan the window opens and ends without scanning, the
// baseline that the scan's own memory is told from:
//   /usr/bin/time -v window_scan_driver /tmp/kelvor-cli-bench/prog-t200k
//   /usr/bin/time -v window_scan_driver /tmp/kelvor-cli-bench/prog-t200k --no-scan
#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Form1.h"
#include "app/QtPlatform.h"
#include "platform/RandomSource.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_scan_driver PROGRAM-FOLDER [--no-scan]\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool scan = !(argc > 2 && std::strcmp(argv[2], "--no-scan") == 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    kelvor::QtPrompts prompts;
    kelvor::QtEventPump pump;
    kelvor::QtBusyPointer busy;
    kelvor::MersenneRandom random;
    kelvor::Form1 window({&prompts, &pump, &busy, &random, argv[1], argv[1]});
    prompts.setParent(&window);
    window.show();
    QApplication::processEvents();
    if (scan) window.findChild<QPushButton*>("cmdLOAD")->click();
    std::printf("%s\n", window.windowTitle().toUtf8().constData());
    return 0;
}
