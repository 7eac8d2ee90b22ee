#include <QApplication>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "app/QtPlatform.h"
#include "platform/Paths.h"
#include "platform/RandomSource.h"
#include "playlistfile/PlaylistCodec.h"
#include "settings/SettingsFolder.h"

// The window program. `kelvor` starts it from the same folder when it is given no
// subcommand, so programFolder() here is the folder of the program the user started,
// and the settings folder is the one that program finds. The arguments the toolkit
// leaves are playlist files, loaded once the window is shown.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    // Lets the desktop match the window to its menu entry and icon (on Wayland too).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelvor.playlistmaker"));
    // QApplication has taken its own options out of argv; the rest are file-system bytes.
    std::vector<std::string> playlists;
    for (int i = 1; i < argc; ++i) {
        if (!kelvor::hasPlaylistExtension(argv[i])) {
            std::fprintf(stderr, "kelvor-window: '%s' is no playlist file (%s)\n", argv[i],
                         kelvor::playlistExtensionList().c_str());
            return 2;
        }
        playlists.emplace_back(argv[i]);
    }
    kelvor::QtPrompts prompts;
    kelvor::QtEventPump pump;
    kelvor::QtBusyPointer busy;
    kelvor::MersenneRandom random;
    kelvor::Form1Services services{
        &prompts, &pump, &busy, &random, kelvor::programFolder(), kelvor::settingsFolder().folder};
    services.playlistsToOpen = std::move(playlists);
    kelvor::Form1 window(services);
    prompts.setParent(&window);
    window.show();
    return app.exec();
}
