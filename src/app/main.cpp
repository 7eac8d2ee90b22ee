#include <QApplication>

#include <clocale>

#include "app/Form1.h"
#include "app/QtPlatform.h"
#include "platform/Paths.h"
#include "platform/RandomSource.h"

// The window program. `kelvor` starts it from the same folder when it is given no
// subcommand, so programFolder() here is the folder of the program the user started.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    // Lets the desktop match the window to its menu entry and icon (on Wayland too).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelvor.playlistmaker"));
    kelvor::QtPrompts prompts;
    kelvor::QtEventPump pump;
    kelvor::QtBusyPointer busy;
    kelvor::MersenneRandom random;
    kelvor::Form1 window({&prompts, &pump, &busy, &random, kelvor::programFolder()});
    prompts.setParent(&window);
    window.show();
    return app.exec();
}
