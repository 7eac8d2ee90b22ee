#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {

// A small library of generated songs in a TempDir: three categories, the folders named
// in the autodj.ini of `programFolder`. Rock has six artists, Jazz five songs by two
// artists, Pop three songs whose tags hold a UTF-16 byte-order mark and control
// characters. Slot 3 has no folder value. The songs are read by the classic reader, so
// the texts shown are those that reader's bytes give.
class GeneratedLibrary {
  public:
    struct Song {
        int slot;  // 1 to 20
        std::string path;
        std::string artist;  // as the row shows it
    };

    GeneratedLibrary(const TempDir& dir, const std::string& programFolder) {
        auto add = [&](int slot, const std::string& category, const std::string& file,
                       const Bytes& tag, const std::string& artist) {
            const std::string path = dir.file("music/" + category + "/" + file);
            dir.folder("music/" + category);
            writeFile(path, Mp3Builder().add(tag).add(cbr128Frames(3)).bytes());
            songs.push_back({slot, path, artist});
            folders[slot] = dir.file("music/" + category);
        };
        for (int k = 1; k <= 6; ++k) {
            const std::string n = std::to_string(k);
            add(1, "Rock", "rock" + n + ".mp3",
                id3v2Tag({textFrame("TPE1", "Band " + n), textFrame("TIT2", "Song " + n)}),
                "Band " + n);
        }
        const char* jazzArtists[] = {"Miles", "Coltrane", "Miles", "Miles", "Coltrane"};
        for (int k = 0; k < 5; ++k) {
            const std::string n = std::to_string(k + 1);
            add(2, "Jazz", "jazz" + n + ".mp3",
                id3v2Tag({textFrame("TPE1", jazzArtists[k]), textFrame("TIT2", "Take " + n)}),
                jazzArtists[k]);
        }
        for (int k = 1; k <= 3; ++k) {
            const std::string n = std::to_string(k);
            add(4, "Pop", "pop" + n + ".mp3",
                id3v2Tag({utf16Frame("TPE1", u"Pop\u00E9 " + std::u16string(1, u'0' + k)),
                          textFrame("TIT2", "a\tb\x1B[31m" + n)}),
                "Pop\xC3\xA9 " + n);
        }
        std::string ini = "[style]\n";
        for (const auto& [slot, folder] : folders)
            ini += std::to_string(slot) + "=" + folder + "\n";
        ini += "3=\n[kelvor]\nreader=classic\n";
        dir.write(relativeTo(dir, programFolder) + "/autodj.ini", ini);
    }

    std::vector<Song> songs;
    std::map<int, std::string> folders;

  private:
    static std::string relativeTo(const TempDir& dir, const std::string& folder) {
        return folder.substr(dir.path().size() + 1);
    }
};

}  // namespace kelvor::test
