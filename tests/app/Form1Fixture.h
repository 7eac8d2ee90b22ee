#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QString>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Form1.h"
#include "platform/BusyPointer.h"
#include "platform/EventPump.h"
#include "platform/RandomSource.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDoubles.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace kelvor::test {

// A Form1 with scripted prompts and no real event processing, shown offscreen.
class Form1Fixture : public ::testing::Test {
  protected:
    Form1Fixture() { pump.waiting = false; }

    // The folder is both the program's and the settings folder.
    void openWindow(const std::string& programFolder = "/nonexistent-program-folder") {
        window =
            std::make_unique<Form1>(Form1Services{&prompts, &pump, &busy, &random, programFolder,
                                                  programFolder, readTrack, playlistsToOpen});
        window->show();
    }

    template <typename T = QWidget>
    T* child(const QString& name) const {
        // A missing name or wrong type fails the test but does not stop it, so the caller still
        // gets the null pointer.
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template <typename T = QWidget>
    T* child(const QString& name, int index) const {
        // child("PROG", 3) looks for "PROG_3".
        return child<T>(name + "_" + QString::number(index));
    }

    ScriptedPrompts prompts;
    ScriptedPump pump;  // no input waits unless a test says so
    NullBusyPointer busy;
    MersenneRandom random{42};
    TrackReader readTrack = {};                // none: the reader autodj.ini chooses
    std::vector<std::string> playlistsToOpen;  // given to the window as at its start
    // Declared last so that it is destroyed first, while the services it points to still exist.
    std::unique_ptr<Form1> window;
};

}  // namespace kelvor::test
