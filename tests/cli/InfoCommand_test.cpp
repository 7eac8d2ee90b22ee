#include <gtest/gtest.h>

#include <sstream>

#include "cli/Cli.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

using Outcome = CliOutcome<>;

// kelvor info with the settings of programFolder; by default none, so the full reader.
Outcome info(const std::vector<std::string>& args,
             const std::string& programFolder = "/nonexistent-program-folder") {
    return captureCli([&](std::ostream& out, std::ostream& err) {
        return cli::runInfo(args, cli::Console{out, err, programFolder});
    });
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The empty record: what a path that is not a file gives.
const char* const kEmptyJson =
    "{\"HasV1\":false,\"V1Title\":\"\",\"V1Artist\":\"\",\"V1Album\":\"\",\"V1Year\":\"\","
    "\"V1Comment\":\"\",\"V1Track\":0,\"V1Genre\":0,\"HasV2\":false,\"Title\":\"\","
    "\"Artist\":\"\",\"Album\":\"\",\"Year\":\"\",\"Comment\":\"\",\"Track\":\"\","
    "\"Genre\":\"\",\"Composer\":\"\",\"OriginalArtist\":\"\",\"Copyright\":\"\",\"Url\":\"\","
    "\"EncodedBy\":\"\",\"HasHeader\":false,\"HeaderPos\":0,\"Version\":\"\",\"Layer\":\"\","
    "\"Protection\":\"\",\"Bitrate\":0,\"SampleRate\":0,\"Padding\":\"\",\"PrivateBit\":\"\","
    "\"ChannelMode\":\"\",\"ModeExtension\":\"\",\"Copyrighted\":\"\",\"OriginalBit\":\"\","
    "\"Emphasis\":\"\",\"FileSize\":\"\",\"Duration\":\"\",\"Vbr\":\"\"}\n";

class CliInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        // Title: TAB, backslash, CR, LF, a quote, a control byte, e-acute and the euro
        // sign in Windows-1252.
        writeFile(song_, Mp3Builder()
                             .add(id3v2Tag({textFrame("TIT2", "a\tb\\c\rd\ne\"f\x01g\xE9\x80"),
                                            utf16Frame("TPE1", u"Hi")},
                                           10))
                             .add(cbr128Header())
                             .fill(50000)
                             .add(id3v1(Id3v1Fields{.title = "Old"}))
                             .bytes());
    }

    // kelvor info with the classic reader, whose record holds the tag's bytes.
    Outcome classicInfo(const std::vector<std::string>& args) {
        dir_.write("classic/autodj.ini", "[kelvor]\nreader=classic\n");
        return info(args, dir_.file("classic"));
    }

    TempDir dir_;
    std::string song_ = dir_.file("song.mp3");
};

TEST_F(CliInfo, PlainListsEveryFieldWithEscapes) {
    const Outcome run = classicInfo({song_});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    const auto out = lines(run.out);
    ASSERT_EQ(out.size(), 38u);
    EXPECT_EQ(out.front(), "HasV1\ttrue");
    std::string v1Title = "V1Title\tOld";
    for (int i = 0; i < 27; ++i) v1Title += "\\x00";  // NUL padding, as stored
    EXPECT_EQ(out[1], v1Title);
    EXPECT_EQ(out[7], "V1Genre\t-1");
    // A control byte would reach the terminal as it is: it is shown as \x01.
    EXPECT_EQ(out[9], "Title\ta\\tb\\\\c\\rd\\ne\"f\\x01g\u00E9\u20AC");
    EXPECT_EQ(out[10], "Artist\t\u00FF\u00FEHi");
    EXPECT_EQ(out[22], "HeaderPos\t64");
    EXPECT_EQ(out[24], "Layer\tIII");
    EXPECT_EQ(out[26], "Bitrate\t128");
    EXPECT_EQ(out.back(), "Vbr\tFaux");
}

// A tag that holds a terminal command (ESC [ 31 m), DEL, and a byte the code page leaves
// to a C1 control: each is shown as an escape, never sent as it is. The classic record
// holds the bytes, the full one their UTF-8; either shows the same characters, in a line
// and in JSON.
TEST_F(CliInfo, BothReadersShowTheSameCharactersAndNeverAControl) {
    const std::string song = dir_.file("colour.mp3");
    writeFile(song, Mp3Builder()
                        .add(id3v2Tag({textFrame("TIT2", "\x1B[31mRed\x7F\x81\xE9\x80")}, 10))
                        .add(cbr128Header())
                        .fill(5000)
                        .bytes());
    for (const bool classic : {true, false}) {
        SCOPED_TRACE(classic ? "classic" : "full");
        const auto plain = lines((classic ? classicInfo({song}) : info({song})).out);
        ASSERT_GT(plain.size(), 9u);
        EXPECT_EQ(plain[9], "Title\t\\x1B[31mRed\\x7F\\u{0081}\u00E9\u20AC");
        const std::string json =
            (classic ? classicInfo({"--json", song}) : info({"--json", song})).out;
        EXPECT_NE(json.find(",\"Title\":\"\\u001b[31mRed\\u007f\\u0081\u00E9\u20AC\","),
                  std::string::npos)
            << json;
    }
}

// A full record's texts are UTF-8: shown as their characters, a C1 control (NEL, U+0085)
// and a bidi override (U+202E) among them escaped, in a line and in JSON.
TEST_F(CliInfo, AFullRecordShowsItsUtf8Texts) {
    const std::string song = dir_.file("v24.mp3");
    writeFile(
        song,
        Mp3Builder()
            .add(id3v2TagOf(
                4, 0,
                concat({frame24("TPE1", concat({Bytes{1}, utf16Le(u"\u041A\u0438\u043D\u043E")})),
                        frame24("TIT2", concat({Bytes{3}, bytesOf("\u685C\u0085x\u202Ey")}))})))
            .add(cbr128Header())
            .fill(5000)
            .bytes());
    const auto plain = lines(info({song}).out);
    ASSERT_GT(plain.size(), 10u);
    EXPECT_EQ(plain[9], "Title\t\u685C\\u{0085}x\\u{202E}y");
    EXPECT_EQ(plain[10], "Artist\t\u041A\u0438\u043D\u043E");
    const std::string json = info({"--json", song}).out;
    EXPECT_NE(
        json.find(",\"Title\":\"\u685C\\u0085x\\u202ey\",\"Artist\":\"\u041A\u0438\u043D\u043E\","),
        std::string::npos)
        << json;
}

TEST_F(CliInfo, JsonWritesOneObjectPerFileInTheRecordsOrder) {
    writeFile(dir_.file("reserved.mp3"),
              Mp3Builder().add(mpegHeader(0xEB, 0x90, 0x2E)).fill(9000).bytes());
    const Outcome run = classicInfo({"--json", song_, dir_.file("reserved.mp3")});
    EXPECT_EQ(run.code, 0);
    const auto out = lines(run.out);
    ASSERT_EQ(out.size(), 2u);
    const std::string& song = out[0];
    EXPECT_EQ(song.rfind("{\"HasV1\":true,\"V1Title\":\"Old\\u0000\\u0000", 0), 0u) << song;
    EXPECT_NE(song.find(",\"V1Track\":0,\"V1Genre\":-1,\"HasV2\":true,"), std::string::npos);
    EXPECT_NE(song.find(",\"Title\":\"a\\tb\\\\c\\rd\\ne\\\"f\\u0001g\u00E9\u20AC\","),
              std::string::npos)
        << song;
    EXPECT_NE(song.find(",\"Artist\":\"\u00FF\u00FEHi\","), std::string::npos);
    EXPECT_NE(song.find(",\"HasHeader\":true,\"HeaderPos\":64,\"Version\":\"1.0\","),
              std::string::npos);
    EXPECT_EQ(song.substr(song.size() - 13), "\"Vbr\":\"Faux\"}");
    const std::string& reserved = out[1];
    EXPECT_NE(reserved.find("\"Version\":\"R\u00E9serv\u00E9\""), std::string::npos);
    EXPECT_NE(reserved.find("\"ModeExtension\":\"Stereo : OFF - MS Stereo : ON\""),
              std::string::npos);
    EXPECT_NE(reserved.find("\"Emphasis\":\"R\u00E9serv\u00E9\""), std::string::npos);
    EXPECT_NE(reserved.find("\"SampleRate\":0,"), std::string::npos);
}

TEST_F(CliInfo, APathThatIsNoFileStillPrintsItsRecordAndFails) {
    const std::string missing = dir_.file("missing.mp3");
    Outcome run = info({"--json", missing});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, kEmptyJson);
    EXPECT_EQ(run.err, "kelvor info: " + missing + ": not an existing regular file\n");

    // Plain, between two real files: a blank line separates the three records.
    run = info({song_, dir_.path(), song_});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(lines(run.err).size(), 1u);
    const auto out = lines(run.out);
    ASSERT_EQ(out.size(), 3 * 38u + 2);
    EXPECT_EQ(out[38], "");
    EXPECT_EQ(out[39], "HasV1\tfalse");
    EXPECT_EQ(out[39 + 7], "V1Genre\t0");
    EXPECT_EQ(out[77], "");
    EXPECT_EQ(out[78], "HasV1\ttrue");
}

// A stream buffer that counts the pieces written to it and the flushes.
class CountingBuffer final : public std::stringbuf {
  public:
    int pieces = 0;
    int flushes = 0;

  protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        ++pieces;
        return std::stringbuf::xsputn(s, n);
    }
    int sync() override {
        ++flushes;
        return 0;
    }
};

TEST_F(CliInfo, ManyFilesAreWrittenInLargePieces) {
    const std::vector<std::string> files(200, song_);
    CountingBuffer buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    EXPECT_EQ(cli::runInfo(files, cli::Console{out, err, dir_.path()}), 0);
    EXPECT_EQ(lines(buffer.str()).size(), 200 * 38u + 199);
    // 200 records of about 1.4 KiB: a handful of pieces, not one per field or file.
    EXPECT_LE(buffer.pieces, 10);
    EXPECT_LE(buffer.flushes, 1);
}

TEST(CliInfoUsage, NeedsAFileAndKnowsOnlyJson) {
    EXPECT_EQ(info({}).code, 2);
    EXPECT_EQ(info({"--json"}).code, 2);
    const Outcome bad = info({"--xml", "a.mp3"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(lines(bad.err).size(), 1u);
    // After "--" a name that starts with a dash is a file.
    const Outcome dashed = info({"--", "--json"});
    EXPECT_EQ(dashed.code, 1);
    EXPECT_EQ(lines(dashed.out).size(), 38u);
}

}  // namespace
}  // namespace kelvor::test
