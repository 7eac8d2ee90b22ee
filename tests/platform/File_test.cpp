/*
 * Exercises file reading, path status, folder listing and whole-file replacement against a real
 * file system, using Google Test. Tests build files, links and fifos in a temporary folder, call
 * the platform function, then look at the result through separate helpers for content, mode bits,
 * inode, attributes and folder listing. The replacement tests also pass a FailingFileWriter whose
 * fields make a chosen step fail, so errors such as a full disk need no real one. The inode tells
 * the two ways of saving apart: a changed one means a new file was renamed over the target, an
 * unchanged one that the target was rewritten in place. Listing the folder afterwards shows
 * whether a temporary file was left behind.
 */
#include "platform/File.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "support/FailingFileWriter.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link would give its own mode and not its target's. The mask 07777 keeps the
// setuid, setgid and sticky bits beside the nine permission bits. A failed lstat is recorded as a
// test failure and yields 0, because the struct starts zeroed.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Directory iteration skips only "." and "..", so hidden names are in the set too. Comparing the
// whole set therefore catches a leftover temporary file whatever it is called.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

// Sets the umask for the life of a test and puts the old one back.
class UmaskScope {
  public:
    // umask returns the previous mask while setting the new one, which is how the old value is
    // caught. The mask belongs to the whole process, so files made by test code in this scope are
    // subject to it as well.
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

  private:
    mode_t old_;
};

// The effective user is the one the kernel checks for file access. Tests that rely on permission
// bits skip for root, and tests that change owners or users skip for everyone else.
bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Follows links, unlike modeOf. Inode numbers are compared only between files of one temporary
// folder, where an equal number for the same name means the file was not exchanged.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// The value of one extended attribute; nullopt when the file has none of that name.
std::optional<std::string> attributeOf(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    // Every error becomes nullopt, so a value longer than the 4096-byte buffer (ERANGE) looks the
    // same as an absent one.
    if (n < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(n));
    return value;
}

// --- Reading -------------------------------------------------------------------------

TEST(ReadRegularFile, GivesEveryByteOfFilesLargeAndSmall) {
    TempDir dir;
    // One MiB with a NUL inside and a carriage return as the last byte: text handling that stops
    // at a NUL or trims line ends would change the content.
    std::string big(1 << 20, 'x');
    big[12345] = '\0';
    big.back() = '\r';
    // The explicit length 5 matters: built from the literal alone, the string would end at the NUL
    // and hold just "a".
    for (const std::string& bytes : {std::string(), std::string("a\0b\r\n", 5), big}) {
        const auto read = readRegularFile(dir.write("f", bytes));
        ASSERT_TRUE(read.ok()) << read.error().message();
        EXPECT_EQ(*read, bytes);
    }
}

TEST(ReadRegularFile, FailsWithThePathAndTheReasonForWhatIsNoRegularFile) {
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The expected error is an errno value or FileError::kNotARegularFile, both carried in the
    // same int. The last case uses a regular file as if it were a folder, which gives ENOTDIR and
    // not ENOENT.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dir.file("missing"), ENOENT},
        {dir.folder("folder"), EISDIR},
        {fifo, FileError::kNotARegularFile},  // opened without a writer: never waits
        {dir.write("f") + "/below", ENOTDIR},
    };
    for (const auto& c : cases) {
        const auto read = readRegularFile(c.path);
        ASSERT_FALSE(read.ok()) << c.path;
        EXPECT_EQ(read.error().path, c.path);
        EXPECT_EQ(read.error().error, c.error) << c.path;
    }
    const auto fifoRead = readRegularFile(fifo);
    EXPECT_EQ(fifoRead.error().message(), fifo + ": Not a regular file");
    EXPECT_EQ(readRegularFile(dir.file("missing")).error().message(),
              dir.file("missing") + ": No such file or directory");
}

TEST(ReadRegularFile, AReadErrorIsAFailureNotAShortFile) {
    // The kernel's view of our own memory is a regular file whose first page cannot be
    // read: a real read error on an open that succeeded.
    const auto read = readRegularFile("/proc/self/mem");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().error, EIO);
}

TEST(ReadRegularFile, AnUnreadableFileFails) {
    if (runningAsRoot()) GTEST_SKIP() << "root reads a file whatever its permission bits";
    TempDir dir;
    const std::string path = dir.write("locked", "x");
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(readRegularFile(path).error().error, EACCES);
}

TEST(StatPath, TellsFoldersFilesAndTheRestFollowingLinks) {
    TempDir dir;
    const std::string file = dir.write("f", "12345");
    fs::create_symlink(file, dir.file("link"));
    fs::create_symlink(dir.file("nothing"), dir.file("dangling"));
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);

    EXPECT_EQ(statPath(dir.path())->kind, NodeKind::Folder);
    EXPECT_EQ(statPath(file)->kind, NodeKind::RegularFile);
    // 5 is the length of "12345", so the size comes from the target. The link's own size would be
    // the length of the path it holds.
    EXPECT_EQ(statPath(dir.file("link"))->size, 5);
    EXPECT_EQ(statPath(dir.file("pipe"))->kind, NodeKind::Other);
    // Following a link to nothing ends at the missing target, hence ENOENT even though the link
    // itself exists.
    EXPECT_EQ(statPath(dir.file("dangling")).error().error, ENOENT);
}

TEST(FolderReader, ListsEveryEntryOnceAndTellsFoldersThroughLinks) {
    TempDir dir;
    dir.write("a.mp3");
    dir.folder("sub");
    fs::create_directory_symlink(dir.file("sub"), dir.file("to-sub"));
    fs::create_symlink(dir.file("nothing"), dir.file("dangling"));

    auto reader = FolderReader::open(dir.path());
    ASSERT_TRUE(reader.ok()) << reader.error().message();
    struct stat st {};
    ASSERT_EQ(::stat(dir.path().c_str(), &st), 0);
    // The reader must report the inode of the folder it opened, the same number stat gives for
    // that path.
    EXPECT_EQ(reader->inode(), st.st_ino);
    std::set<std::string> folders, files, there;
    // next() moves to an entry and returns false at the end; name(), isFolder() and isThere()
    // speak of the current entry. The dangling link counts as a file because it is no folder, and
    // isThere() is what tells it from a.mp3.
    while (reader->next()) {
        (reader->isFolder() ? folders : files).insert(std::string(reader->name()));
        if (reader->isThere()) there.insert(std::string(reader->name()));
    }
    EXPECT_EQ(folders, (std::set<std::string>{"sub", "to-sub"}));
    EXPECT_EQ(files, (std::set<std::string>{"a.mp3", "dangling"}));
    EXPECT_EQ(there, (std::set<std::string>{"a.mp3", "sub", "to-sub"}));
    // Asking again after the end must still answer false.
    EXPECT_FALSE(reader->next());
}

TEST(FolderReader, FailsAtOnceOnWhatIsNoFolder) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // Nobody opens the pipe for writing, so an open that waited for a writer would hang here
    // instead of returning ENOTDIR.
    EXPECT_EQ(FolderReader::open(dir.file("pipe")).error().error, ENOTDIR);
    EXPECT_EQ(FolderReader::open(dir.write("f")).error().error, ENOTDIR);
    EXPECT_EQ(FolderReader::open(dir.file("missing")).error().error, ENOENT);
}

// --- Replacing -----------------------------------------------------------------------

TEST(ReplaceFile, MakesANewFileWithThePermissionsOfAPlainCreate) {
    TempDir dir;
    UmaskScope mask(027);
    const std::string path = dir.file("new.kvl");
    EXPECT_EQ(replaceFile(path, "a\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), "a\r\n");
    // A plain create asks for 0666, and the umask 027 takes away group write and all bits for
    // others: 0666 & ~027 = 0640.
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"new.kvl"}));
}

TEST(ReplaceFile, KeepsTheOldFilesPermissionBitsWhateverTheUmask) {
    TempDir dir;
    // With this mask a newly created file would end up as 0600, so a result of 0664 shows that the
    // old mode was set explicitly. The chmod below is needed because the mask also applies to the
    // file the test writes, while chmod ignores it.
    UmaskScope mask(077);
    const std::string path = dir.write("old.kvl", "old content, longer than the new\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    EXPECT_EQ(replaceFile(path, "new\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), "new\r\n");
    EXPECT_EQ(modeOf(path), 0664u);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"old.kvl"}));
}

// A second hard link: a new file would leave the old content under the other name, so
// the target is written in place, and both names show the new content.
TEST(ReplaceFile, ATargetWithASecondHardLinkIsWrittenInPlace) {
    TempDir dir;
    const std::string path = dir.write("list.kvl", "old content, longer than the new\r\n");
    ASSERT_EQ(::link(path.c_str(), dir.file("other.kvl").c_str()), 0);
    const ino_t before = inodeOf(path);
    EXPECT_EQ(replaceFile(path, "new\r\n"), std::nullopt);
    // The unchanged inode proves the rewrite in place. The new content is shorter than the old, so
    // a missing truncation would show up as a tail of old bytes.
    EXPECT_EQ(inodeOf(path), before);
    EXPECT_EQ(contentOf(dir.file("other.kvl")), "new\r\n");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"list.kvl", "other.kvl"}));
}

// The user's own attributes and the access ACL go to the new file; an attribute that
// cannot be copied makes the save write the target in place, where they all stay.
TEST(ReplaceFile, KeepsUserAttributesAndTheAccessAcl) {
    TempDir dir;
    const std::string path = dir.write("list.kvl", "old\r\n");
    if (::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the temporary folder keeps no user attributes: " << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // setfacl comes from Debian's acl package (tools/setup.sh installs it).
    const std::string setfacl = "setfacl -m u:nobody:rw '" + path + "' 2>/dev/null";
    const bool acl = std::system(setfacl.c_str()) == 0;
    const auto aclBefore = attributeOf(path, "system.posix_acl_access");
    // Taken after setfacl because an ACL changes what the mode shows: the group bits then stand
    // for the ACL mask. Starting from 0640, adding rw for one user makes the mask rw, so the mode
    // reads 0660.
    const unsigned modeBefore = modeOf(path);

    // Both rounds save to the same path, so the second starts from the file the first one made and
    // also depends on that file having kept the attribute and ACL.
    for (const bool copyFails : {false, true}) {
        FailingFileWriter writer;
        if (copyFails) writer.attributesError = EIO;
        // Read anew in each round, since the first round gives the path a new inode. Below, the
        // inode must stay the same exactly when copying the attributes fails.
        const ino_t before = inodeOf(path);
        const std::string content = copyFails ? "in place\r\n" : "replaced\r\n";
        EXPECT_EQ(replaceFile(path, content, {}, writer), std::nullopt) << copyFails;
        EXPECT_EQ(contentOf(path), content);
        EXPECT_EQ(inodeOf(path) == before, copyFails);
        EXPECT_EQ(attributeOf(path, "user.note"), std::optional<std::string>("kept")) << copyFails;
        EXPECT_EQ(modeOf(path), modeBefore) << copyFails;
        if (acl) {
            ASSERT_TRUE(aclBefore.has_value());
            EXPECT_EQ(attributeOf(path, "system.posix_acl_access"), aclBefore) << copyFails;
        }
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"list.kvl"}));
    }
    // Skipping comes last so that the user attribute has been checked in both rounds even where
    // ACLs cannot be set.
    if (!acl) GTEST_SKIP() << "no setfacl, or no ACLs here: only the user attribute was checked";
}

TEST(ReplaceFile, ALinkStaysALinkAndItsTargetIsReplaced) {
    TempDir dir;
    const std::string target = dir.write("real/list.kvl", "old\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // A relative link, through a second link.
    fs::create_symlink("real/list.kvl", dir.file("first"));
    // The chain is second -> first -> real/list.kvl. Relative link text is resolved from the
    // folder holding the link, not from the working directory of the test.
    fs::create_symlink("first", dir.file("second"));

    EXPECT_EQ(replaceFile(dir.file("second"), "new\r\n"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(dir.file("second")));
    EXPECT_TRUE(fs::is_symlink(dir.file("first")));
    EXPECT_EQ(fs::read_symlink(dir.file("second")), "first");
    EXPECT_EQ(contentOf(target), "new\r\n");
    EXPECT_EQ(modeOf(target), 0600u);
    // The listing is of the target's own folder, so anything left beside the real file would be
    // seen there.
    EXPECT_EQ(namesIn(dir.file("real")), (std::set<std::string>{"list.kvl"}));
}

TEST(ReplaceFile, ADanglingLinkGetsItsTargetMade) {
    TempDir dir;
    dir.folder("real");
    // The folder "real" exists but list.kvl does not: the link can be followed as far as a name
    // that may be created.
    fs::create_symlink("real/list.kvl", dir.file("link"));
    EXPECT_EQ(replaceFile(dir.file("link"), "x\r\n"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(dir.file("link")));
    EXPECT_EQ(contentOf(dir.file("real/list.kvl")), "x\r\n");
}

// These errors must be reported, not answered by writing in place. The error code decides: ENOSPC
// or EDQUOT on create and EXDEV on rename fail the save, whereas other tests here expect EACCES or
// EPERM at those steps to lead to a rewrite of the target.
TEST(ReplaceFile, AnyFailingStepLeavesTheOldFileAndNoTemporaryFile) {
    const std::string old = "old line 1\r\nold line 2\r\n";
    // At 100000 bytes it is far beyond the 4096-byte limit used below, so that case stops in the
    // middle of the content.
    const std::string fresh(100000, 'n');
    const struct {
        const char* what;
        void (*arrange)(FailingFileWriter&);
        int error;
    } cases[] = {
        {"no room for a new file", [](FailingFileWriter& w) { w.createError = ENOSPC; }, ENOSPC},
        {"a quota", [](FailingFileWriter& w) { w.createError = EDQUOT; }, EDQUOT},
        {"full part way", [](FailingFileWriter& w) { w.bytesBeforeFull = 4096; }, ENOSPC},
        {"full at once", [](FailingFileWriter& w) { w.bytesBeforeFull = 0; }, ENOSPC},
        {"the flush", [](FailingFileWriter& w) { w.syncError = EIO; }, EIO},
        {"the close", [](FailingFileWriter& w) { w.closeError = EDQUOT; }, EDQUOT},
        {"the rename", [](FailingFileWriter& w) { w.renameError = EXDEV; }, EXDEV},
        {"a target not writable", [](FailingFileWriter& w) { w.writableError = EACCES; }, EACCES},
        {"a read-only file system", [](FailingFileWriter& w) { w.writableError = EROFS; }, EROFS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.write("list.kvl", old);
        FailingFileWriter writer;
        c.arrange(writer);
        const FileStatus status = replaceFile(path, fresh, {}, writer);
        ASSERT_TRUE(status.has_value());
        // The status must name the path the caller passed, not that of a temporary file.
        EXPECT_EQ(status->path, path);
        EXPECT_EQ(status->error, c.error);
        EXPECT_EQ(contentOf(path), old);
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"list.kvl"}));
    }
}

// A disk that fills after `room` bytes, whichever way the save writes: the old file
// comes out of it byte for byte, and nothing is left beside it.
TEST(ReplaceFile, ADiskFullPartWayLeavesTheOldFileByteForByte) {
    // The old content comes to 7390 bytes and the new one to 22390. The limits of 4096, 7390 and
    // 22389 bytes thus stop a save inside the old length, exactly at it, and one byte short of the
    // end.
    std::string old;
    for (int i = 0; i < 300; ++i) old += "/music/old/song " + std::to_string(i) + ".mp3\r\n";
    std::string fresh;
    for (int i = 0; i < 900; ++i) fresh += "/music/new/song " + std::to_string(i) + ".mp3\r\n";
    // writtenBefore makes up for bytes spent on an attempt that is then given up. When the rename
    // is refused, the temporary file has already taken all 22390 bytes, so room 4096 needs a limit
    // of 22390 + 4096 = 26486 for the disk to fill during the rewrite in place. The other ways are
    // entered with nothing written yet.
    const struct {
        const char* way;
        void (*arrange)(FailingFileWriter&);
        std::size_t writtenBefore;  // what the disk took before the way the save ends in
    } ways[] = {
        {"through a temporary file", [](FailingFileWriter&) {}, 0},
        {"in place: the folder takes no new file",
         [](FailingFileWriter& w) { w.createError = EACCES; }, 0},
        {"in place: the owner cannot be kept", [](FailingFileWriter& w) { w.ownerError = EPERM; },
         0},
        {"in place: the rename is refused", [](FailingFileWriter& w) { w.renameError = EPERM; },
         fresh.size()},
    };
    for (const auto& way : ways) {
        for (const std::size_t room :
             {std::size_t{0}, std::size_t{1}, std::size_t{4096}, old.size(), fresh.size() - 1}) {
            SCOPED_TRACE(std::string(way.way) + ", room " + std::to_string(room));
            TempDir dir;
            const std::string path = dir.write("list.kvl", old);
            // A new writer and folder for each combination, so neither the limit nor the file
            // carries over from the round before.
            FailingFileWriter writer;
            way.arrange(writer);
            writer.bytesBeforeFull = way.writtenBefore + room;
            const FileStatus status = replaceFile(path, fresh, {}, writer);
            ASSERT_TRUE(status.has_value());
            EXPECT_EQ(status->message(), path + ": No space left on device");
            EXPECT_EQ(contentOf(path), old);
            EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"list.kvl"}));
        }
    }
}

// Two programs saving to one playlist at once (two windows, or a window and the command
// line): whoever renames last wins, and a reader never sees anything but a whole file.
TEST(ReplaceFile, TwoSavesAtOnceEndAsOneOfTheTwoWholeFiles) {
    TempDir dir;
    const std::string old = "old\r\n";
    const std::string path = dir.write("list.kvl", old);
    std::string mine, theirs;
    for (int i = 0; i < 2000; ++i) {
        mine += "/music/mine/" + std::to_string(i) + ".mp3\r\n";
        theirs += "/music/theirs/" + std::to_string(i) + ".mp3\r\n";
    }
    constexpr int kSaves = 200;
    // Both contents are built before the fork, so the two processes hold identical copies to write
    // and compare.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Expectations failing in the child would not reach the parent's test result, so the child
    // counts failures and reports them by exit status. Leaving through _exit keeps it from running
    // the rest of the test, destroying its copies of the test's objects or running exit handlers.
    if (child == 0) {
        int failures = 0;
        for (int i = 0; i < kSaves; ++i)
            failures += replaceFile(path, theirs, {.flush = false}) ? 1 : 0;
        ::_exit(failures == 0 ? 0 : 1);
    }
    int failures = 0, torn = 0;
    for (int i = 0; i < kSaves; ++i) {
        failures += replaceFile(path, mine, {.flush = false}) ? 1 : 0;
        const std::string seen = contentOf(path);
        // The starting content counts as torn as well: the parent has just saved, so "old" may no
        // longer appear. Counting instead of asserting lets the loop finish, so the child is still
        // waited for.
        torn += seen == mine || seen == theirs ? 0 : 1;
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "the other save failed";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    // Read after waitpid, when neither process is saving any more, so this is the final state.
    const std::string last = contentOf(path);
    EXPECT_TRUE(last == mine || last == theirs);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"list.kvl"}));
}

TEST(ReplaceFile, AFailureSaysWhereAndWhy) {
    TempDir dir;
    const std::string path = dir.write("list.kvl", "old\r\n");
    FailingFileWriter writer;
    // The content is 5 bytes long, so the disk fills after "ne".
    writer.bytesBeforeFull = 2;
    const FileStatus status = replaceFile(path, "new\r\n", {}, writer);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->message(), path + ": No space left on device");
}

TEST(ReplaceFile, AFolderThatRefusesNewFilesGetsTheTargetWrittenInPlace) {
    TempDir dir;
    const std::string path = dir.write("list.kvl", "an old and longer content\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    struct stat before {};
    ::stat(path.c_str(), &before);
    // Both codes mean that permission was refused, not that room ran out, so writing to the
    // existing file can still succeed. The second round works on the file left by the first, and
    // its inode must still be the original one.
    for (const int refusal : {EACCES, EPERM}) {
        FailingFileWriter writer;
        writer.createError = refusal;
        EXPECT_EQ(replaceFile(path, "new\r\n", {}, writer), std::nullopt);
        EXPECT_EQ(contentOf(path), "new\r\n");
        struct stat after {};
        ::stat(path.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
        EXPECT_EQ(modeOf(path), 0644u);
    }
}

TEST(ReplaceFile, WhatWouldNotKeepTheOldFileGetsTheTargetWrittenInPlace) {
    // In these cases a rename would either change the file's owner or is itself refused. Rewriting
    // the same inode keeps owner and mode without any copying.
    const struct {
        const char* what;
        void (*arrange)(FailingFileWriter&);
    } cases[] = {
        {"another user's file: the owner cannot be given",
         [](FailingFileWriter& w) { w.ownerError = EPERM; }},
        {"a sticky folder: the rename is not permitted",
         [](FailingFileWriter& w) { w.renameError = EPERM; }},
        {"the rename is refused", [](FailingFileWriter& w) { w.renameError = EACCES; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.write("list.kvl", "an old and longer content\r\n");
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        FailingFileWriter writer;
        c.arrange(writer);
        EXPECT_EQ(replaceFile(path, "new\r\n", {}, writer), std::nullopt);
        EXPECT_EQ(contentOf(path), "new\r\n");
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
        EXPECT_EQ(modeOf(path), 0640u);
        // In the rename cases the refusal comes after a temporary file was made, so this also
        // checks that it was removed before falling back.
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"list.kvl"}));
    }
}

TEST(ReplaceFile, KeepsTheOldFilesOwnerAndGroup) {
    if (!runningAsRoot()) GTEST_SKIP() << "only root can give a file another user's owner";
    TempDir dir;
    const std::string path = dir.write("list.kvl", "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    // Follows the chown because a change of owner may clear the setgid bit, which is part of the
    // mode the test expects to find again.
    ASSERT_EQ(::chmod(path.c_str(), 02664), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_EQ(replaceFile(path, "new\r\n"), std::nullopt);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced whole, not rewritten
    EXPECT_EQ(after.st_uid, 4242u);
    EXPECT_EQ(after.st_gid, 4343u);
    EXPECT_EQ(after.st_mode & 07777, 02664u);  // the change of owner cleared nothing
    EXPECT_EQ(contentOf(path), "new\r\n");
}

// Another user's writable file in a sticky folder open to all, saved by a user who may
// neither rename over it nor give a new file its owner: the save still goes through.
TEST(ReplaceFile, AnotherUsersWritableFileInAStickyFolder) {
    if (!runningAsRoot()) GTEST_SKIP() << "saving as another user needs root to switch users";
    TempDir dir;
    // The child runs as another user and needs search permission on the outer folder to reach
    // "shared" at all.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string shared = dir.folder("shared");
    // The sticky bit lets a user rename over or delete a file only when owning the file or the
    // folder. User 4343 owns neither, though the folder takes new files from anyone.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string path = dir.write("shared/old.kvl", "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once setuid has given up root, the process may no longer switch
        // its group. Exit code 100 is reserved for this step and turns into a skip in the parent.
        if (::setgid(4343) != 0 || ::setuid(4343) != 0) ::_exit(100);
        // The result travels as an exit code: 0 for success, the error itself when it lies in 1 to
        // 99, and 99 for anything else, so it cannot collide with 100. EACCES, for instance,
        // arrives as 13 and is turned back into text by strerror.
        const FileStatus status = replaceFile(path, "new\r\n");
        ::_exit(status ? (status->error > 0 && status->error < 100 ? status->error : 99) : 0);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus));
    if (WEXITSTATUS(wstatus) == 100) GTEST_SKIP() << "this system does not let root switch users";
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << std::strerror(WEXITSTATUS(wstatus));
    EXPECT_EQ(contentOf(path), "new\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A new file made by the child would belong to 4343, so owner 4242 shows that the existing
    // file was rewritten.
    EXPECT_EQ(after.st_uid, 4242u);
    EXPECT_EQ(namesIn(shared), (std::set<std::string>{"old.kvl"}));
}

TEST(ReplaceFile, AFolderThatRefusesNewFilesFailsWhenThereIsNoTarget) {
    TempDir dir;
    FailingFileWriter writer;
    writer.createError = EACCES;
    // Writing in place needs an existing target. Without one the refusal to create is the final
    // answer, and no empty file may appear.
    const FileStatus status = replaceFile(dir.file("list.kvl"), "x", {}, writer);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->error, EACCES);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(ReplaceFile, RefusesFoldersAndFifosWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(replaceFile(dir.folder("folder"), "x")->error, EISDIR);
    EXPECT_EQ(replaceFile(dir.file("pipe"), "x")->error, FileError::kNotARegularFile);
    // Missing parent folders are not created; the save fails with ENOENT.
    EXPECT_EQ(replaceFile(dir.file("no/such/folder.kvl"), "x")->error, ENOENT);
}

TEST(ReplaceFile, TheFlushCanBeLeftOut) {
    TempDir dir;
    const std::string path = dir.write("list.kvl", "old");
    // Two writers, so that each counts the syncs of a single save.
    FailingFileWriter flushed, unflushed;
    EXPECT_EQ(replaceFile(path, "one", {}, flushed), std::nullopt);
    EXPECT_EQ(replaceFile(path, "two", {.flush = false}, unflushed), std::nullopt);
    EXPECT_EQ(flushed.syncs, 1);
    EXPECT_EQ(unflushed.syncs, 0);
    EXPECT_EQ(contentOf(path), "two");
}

TEST(ReplaceFile, RealReadOnlyTargetsAndFolders) {
    if (runningAsRoot()) GTEST_SKIP() << "root writes whatever the permission bits say";
    TempDir dir;
    const std::string locked = dir.write("locked.kvl", "old");
    ::chmod(locked.c_str(), 0444);
    // The folder is still writable, so the kernel would allow a rename over this file: rename
    // looks at the folder's permissions, not the file's. The refusal therefore has to come from
    // checking the target itself.
    EXPECT_EQ(replaceFile(locked, "new")->error, EACCES);
    EXPECT_EQ(contentOf(locked), "old");

    // A folder that takes no new file, holding a writable target: written in place.
    const std::string inPlace = dir.write("ro/list.kvl", "old");
    ::chmod(dir.file("ro").c_str(), 0555);
    EXPECT_EQ(replaceFile(inPlace, "new"), std::nullopt);
    EXPECT_EQ(contentOf(inPlace), "new");
    // The same folder, but no target to fall back on, so the refusal is reported. The mode is put
    // back afterwards because a user other than root cannot remove entries from a 0555 folder.
    EXPECT_EQ(replaceFile(dir.file("ro/other.kvl"), "new")->error, EACCES);
    ::chmod(dir.file("ro").c_str(), 0755);
}

}  // namespace
}  // namespace kelvor::test
