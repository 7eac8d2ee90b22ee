#pragma once

#include <cstdint>
#include <string>

namespace kelvor {

// Everything the track reader takes from one audio file. The classic reader's texts
// hold the file's bytes, one byte per character (Windows-1252), decoded only when
// shown; the full reader's texts are UTF-8 (Utf8 set).
struct TrackInfo {
    // ID3v1, from the last 128 bytes.
    bool HasV1 = false;
    std::string V1Title;
    std::string V1Artist;
    std::string V1Album;
    std::string V1Year;
    std::string V1Comment;
    std::int16_t V1Track = 0;
    std::int16_t V1Genre = 0;

    // ID3v2.3, from the start of the file.
    bool HasV2 = false;
    std::string Title;
    std::string Artist;
    std::string Album;
    std::string Year;
    std::string Comment;
    std::string Track;
    std::string Genre;
    std::string Composer;
    std::string OriginalArtist;
    std::string Copyright;
    std::string Url;
    std::string EncodedBy;

    // The first MPEG audio frame header.
    bool HasHeader = false;
    std::int64_t HeaderPos = 0;  // counts from 1 at the first byte of the file
    std::string Version;
    std::string Layer;
    std::string Protection;
    std::int16_t Bitrate = 0;
    std::int32_t SampleRate = 0;
    std::string Padding;
    std::string PrivateBit;
    std::string ChannelMode;
    std::string ModeExtension;
    std::string Copyrighted;
    std::string OriginalBit;
    std::string Emphasis;
    std::string FileSize;
    std::string Duration;
    std::string Vbr;

    // Not fields of the file. The playing time that Duration shows, in whole seconds; -1
    // when no header was decoded to the end or Duration shows none.
    std::int64_t Seconds = -1;
    // Set by the full reader: every text above is UTF-8.
    bool Utf8 = false;

    bool operator==(const TrackInfo&) const = default;
};

// Calls f(name, value) for every field of the record, in the record's order; value is
// a bool, an integer or a std::string.
template <class F>
void forEachField(const TrackInfo& t, F&& f) {
    f("HasV1", t.HasV1);
    f("V1Title", t.V1Title);
    f("V1Artist", t.V1Artist);
    f("V1Album", t.V1Album);
    f("V1Year", t.V1Year);
    f("V1Comment", t.V1Comment);
    f("V1Track", t.V1Track);
    f("V1Genre", t.V1Genre);
    f("HasV2", t.HasV2);
    f("Title", t.Title);
    f("Artist", t.Artist);
    f("Album", t.Album);
    f("Year", t.Year);
    f("Comment", t.Comment);
    f("Track", t.Track);
    f("Genre", t.Genre);
    f("Composer", t.Composer);
    f("OriginalArtist", t.OriginalArtist);
    f("Copyright", t.Copyright);
    f("Url", t.Url);
    f("EncodedBy", t.EncodedBy);
    f("HasHeader", t.HasHeader);
    f("HeaderPos", t.HeaderPos);
    f("Version", t.Version);
    f("Layer", t.Layer);
    f("Protection", t.Protection);
    f("Bitrate", t.Bitrate);
    f("SampleRate", t.SampleRate);
    f("Padding", t.Padding);
    f("PrivateBit", t.PrivateBit);
    f("ChannelMode", t.ChannelMode);
    f("ModeExtension", t.ModeExtension);
    f("Copyrighted", t.Copyrighted);
    f("OriginalBit", t.OriginalBit);
    f("Emphasis", t.Emphasis);
    f("FileSize", t.FileSize);
    f("Duration", t.Duration);
    f("Vbr", t.Vbr);
}

}  // namespace kelvor
