#include "platform/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>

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

// A file that reports no size (the kernel's, which makes its bytes as they are read) is
// read up to kUnsizedReadLimit: a small one whole, /proc/self/pagemap (8 bytes for each
// page of the address space: hundreds of gigabytes) stopped there as damage.
TEST(ReadRegularFile, AFileThatReportsNoSizeEndsWithinTheLimit) {
    const auto status = readRegularFile("/proc/self/status");
    ASSERT_TRUE(status.ok()) << status.error().message();
    EXPECT_NE(status->find("\nPid:"), std::string::npos);
    EXPECT_EQ(status->back(), '\n');

    if (statPath("/proc/self/pagemap").value().size != 0)
        GTEST_SKIP() << "this kernel gives /proc/self/pagemap a size";
    const auto pagemap = readRegularFile("/proc/self/pagemap");
    ASSERT_FALSE(pagemap.ok());
    EXPECT_EQ(pagemap.error().error, FileError::kNoEnd);
    EXPECT_EQ(pagemap.error().message(),
              "/proc/self/pagemap: Reports no size and goes on past 64 MiB");
}

// A file that grows while it is read (a log, a playlist another program appends to) is
// read as it was when opened: the read ends.
TEST(ReadSome, StopsAtTheLengthTheFileHadWhenOpened) {
    TempDir dir;
    const std::string path = dir.write("list.kvl", "first\r\nsecond\r\n");
    auto file = openRegularFile(path);
    ASSERT_TRUE(file.ok());
    {
        std::ofstream grow(path, std::ios::app | std::ios::binary);
        grow << std::string(100000, 'g');
    }
    std::string got;
    char piece[7];
    for (;;) {
        const auto n = readSome(*file, piece, sizeof piece, path);
        ASSERT_TRUE(n.ok()) << n.error().message();
        if (*n == 0) break;
        got.append(piece, *n);
    }
    EXPECT_EQ(got, "first\r\nsecond\r\n");
    EXPECT_EQ(*readSome(*file, piece, sizeof piece, path), 0u);  // and stays at the end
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
    std::string old;
    for (int i = 0; i < 300; ++i) old += "/music/old/song " + std::to_string(i) + ".mp3\r\n";
    std::string fresh;
    for (int i = 0; i < 900; ++i) fresh += "/music/new/song " + std::to_string(i) + ".mp3\r\n";
    const struct {
        const char* way;
        void (*arrange)(FailingFileWriter&);
        // What the disk took before the target itself is written: in place, the old
        // content kept aside first (and before it, for a refused rename, the new file).
        std::size_t writtenBefore;
    } ways[] = {
        {"through a temporary file", [](FailingFileWriter&) {}, 0},
        {"in place: the folder takes no new file",
         [](FailingFileWriter& w) { w.createError = EACCES; }, old.size()},
        {"in place: the owner cannot be kept", [](FailingFileWriter& w) { w.ownerError = EPERM; },
         old.size()},
        {"in place: the rename is refused", [](FailingFileWriter& w) { w.renameError = EPERM; },
         fresh.size() + old.size()},
    };
    for (const auto& way : ways) {
        for (const std::size_t room :
             {std::size_t{0}, std::size_t{1}, std::size_t{4096}, old.size(), fresh.size() - 1}) {
            SCOPED_TRACE(std::string(way.way) + ", room " + std::to_string(room));
            TempDir dir;
            const std::string path = dir.write("list.kvl", old);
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
    EXPECT_EQ(replaceFile(locked, "new")->error, EACCES);
    EXPECT_EQ(contentOf(locked), "old");

    // A folder that takes no new file, holding a writable target: written in place, its
    // old content kept meanwhile in the user's state folder (here one of the test's).
    ::setenv("XDG_STATE_HOME", dir.folder("state").c_str(), 1);
    const std::string inPlace = dir.write("ro/list.kvl", "old");
    ::chmod(dir.file("ro").c_str(), 0555);
    EXPECT_EQ(replaceFile(inPlace, "new"), std::nullopt);
    EXPECT_EQ(contentOf(inPlace), "new");
    EXPECT_EQ(replaceFile(dir.file("ro/other.kvl"), "new")->error, EACCES);
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_TRUE(fs::is_empty(dir.file("state/kelvor/kept")));
    ::chmod(dir.file("ro").c_str(), 0755);
}

// Runs `work` in a child process as user and group `id` and gives its exit status: 100
// when the system does not let root switch users.
template <class Work>
int exitStatusAsUser(unsigned id, Work work) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(100);
        ::_exit(work());
    }
    int wstatus = 0;
    if (::waitpid(child, &wstatus, 0) != child || !WIFEXITED(wstatus)) return -1;
    return WEXITSTATUS(wstatus);
}

// The kernel will not follow a link another user planted in a sticky folder open to all
// (fs.protected_symlinks). The save finds its target through the kernel, so it is
// refused as a plain open is, and neither the file the link names nor one at the end of
// a dangling link is touched. Here the seam refuses as the kernel would; the test after
// shows the kernel itself where the rule is on.
TEST(ReplaceFile, ALinkTheKernelWillNotFollowIsRefused) {
    TempDir dir;
    const std::string precious = dir.write("home/precious", "mine\n");
    dir.folder("shared");
    fs::create_symlink(precious, dir.file("shared/week.kvl"));
    fs::create_symlink(dir.file("home/made.kvl"), dir.file("shared/new.kvl"));
    for (const std::string& link : {dir.file("shared/week.kvl"), dir.file("shared/new.kvl")}) {
        SCOPED_TRACE(link);
        FailingFileWriter writer;
        writer.refusedPath = link;
        const FileStatus status = replaceFile(link, "playlist\r\n", {}, writer);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->message(), link + ": Permission denied");
    }
    EXPECT_EQ(contentOf(precious), "mine\n");
    EXPECT_EQ(namesIn(dir.file("home")), (std::set<std::string>{"precious"}));
    EXPECT_EQ(namesIn(dir.file("shared")), (std::set<std::string>{"new.kvl", "week.kvl"}));
}

TEST(ReplaceFile, ALinkPlantedByAnotherUserInAStickyFolderIsNotFollowed) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users in one test need root to switch users";
    std::ifstream rule("/proc/sys/fs/protected_symlinks");
    int protectedSymlinks = 0;
    if (!(rule >> protectedSymlinks) || protectedSymlinks != 1)
        GTEST_SKIP() << "fs.protected_symlinks is not 1 here: the kernel follows every link, "
                        "and so does every open of it; the seam's test shows the refusal";
    constexpr unsigned kPlanter = 4242, kUser = 4343;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string home = dir.folder("home");
    const std::string precious = dir.write("home/precious", "mine\n");
    ASSERT_EQ(::chown(home.c_str(), kUser, kUser), 0);
    ASSERT_EQ(::chown(precious.c_str(), kUser, kUser), 0);
    const std::string shared = dir.folder("shared");
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string week = shared + "/week.kvl", fresh = shared + "/new.kvl";
    const std::string own = shared + "/own.kvl";

    ASSERT_EQ(exitStatusAsUser(kPlanter,
                               [&] {
                                   return ::symlink(precious.c_str(), week.c_str()) == 0 &&
                                                  ::symlink((home + "/made.kvl").c_str(),
                                                            fresh.c_str()) == 0
                                              ? 0
                                              : 1;
                               }),
              0);
    const int status = exitStatusAsUser(kUser, [&] {
        // The shell's `echo >` to the same name: refused by the kernel.
        if (::open(week.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666) >= 0 || errno != EACCES)
            return 10;
        for (const std::string& link : {week, fresh}) {
            const FileStatus refused = replaceFile(link, "playlist\r\n");
            if (!refused || refused->error != EACCES) return 11;
        }
        // A link of the user's own in the same folder is followed.
        if (::symlink((home + "/own.kvl").c_str(), own.c_str()) != 0) return 12;
        return replaceFile(own, "playlist\r\n") ? 13 : 0;
    });
    if (status == 100) GTEST_SKIP() << "this system does not let root switch users";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contentOf(precious), "mine\n");
    EXPECT_EQ(namesIn(home), (std::set<std::string>{"own.kvl", "precious"}));
    EXPECT_EQ(contentOf(home + "/own.kvl"), "playlist\r\n");
    EXPECT_TRUE(fs::is_symlink(own));
}

// The ways a save writes in place: made by the seam, or, for a second hard link, by the
// file itself.
struct InPlaceWay {
    const char* what;
    void (*arrange)(FailingFileWriter&);
    bool hardLink;
};
const InPlaceWay kInPlaceWays[] = {
    {"a second hard link", [](FailingFileWriter&) {}, true},
    {"the folder takes no new file", [](FailingFileWriter& w) { w.createError = EACCES; }, false},
    {"the owner cannot be kept", [](FailingFileWriter& w) { w.ownerError = EPERM; }, false},
    {"the attributes cannot be kept", [](FailingFileWriter& w) { w.attributesError = EIO; }, false},
    {"the rename is refused", [](FailingFileWriter& w) { w.renameError = EPERM; }, false},
};

std::string numberedLines(const std::string& what, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "/music/" + what + "/song " + std::to_string(i) + ".mp3\r\n";
    return lines;
}

// Whether a kept copy of an old content is left beside a file in `folder` or in `kept`.
// A kill while a copy was made leaves its temporary file (".NAME.new-PID-N"), which no
// writer takes for a copy.
bool aCopyIsLeft(const std::string& folder, const std::string& kept) {
    for (const std::string& name : namesIn(folder))
        if (name.ends_with(".kelvor-old")) return true;
    if (!fs::exists(kept)) return false;
    for (const std::string& name : namesIn(kept))
        if (name.find(".new-") == std::string::npos) return true;
    return false;
}

// What a kill leaves, and what the next writers make of it.
struct AfterAKill {
    std::string path, other;  // other: the second hard link, if any
    std::string old;
    const InPlaceWay* way;
    std::string keptFolder;

    void check(const std::string& trace) const {
        SCOPED_TRACE(trace);
        // A next writer of the same way, itself killed half way through its first
        // write (putting the old content back, or keeping it aside), then one refused
        // after its look (the target counts as not writable): each puts back what is
        // kept, so the target holds the old content again, whole.
        FailingFileWriter halfWay;
        halfWay.keptFolder = keptFolder;
        way->arrange(halfWay);
        halfWay.crashAfterBytes = old.size() / 2;
        try {
            replaceFile(path, "second\r\n", {}, halfWay);
        } catch (const SimulatedCrash&) {
        }
        FailingFileWriter refused;
        refused.keptFolder = keptFolder;
        refused.writableError = EACCES;
        ASSERT_TRUE(replaceFile(path, "second\r\n", {}, refused).has_value());
        EXPECT_EQ(contentOf(path), old);
        // The writer after it writes its own, the same way, and leaves no copy behind.
        FailingFileWriter next;
        next.keptFolder = keptFolder;
        way->arrange(next);
        EXPECT_EQ(replaceFile(path, "third\r\n", {}, next), std::nullopt);
        EXPECT_EQ(contentOf(path), "third\r\n");
        if (!other.empty()) {
            EXPECT_EQ(contentOf(other), "third\r\n");
        }
        EXPECT_FALSE(aCopyIsLeft(fs::path(path).parent_path(), keptFolder));
    }
};

// A write in place stopped anywhere, as by a kill: after each byte count (every 173rd)
// and at each step (every open, write, flush, close, rename and removal). The kill
// leaves half-written targets; the next writer puts the old content back from its kept
// copy before anything else, so no target ends as a mix.
TEST(ReplaceFile, AWriteInPlaceKilledAnywhereIsPutBackByTheNextWriter) {
    const std::string old = numberedLines("old", 120), fresh = numberedLines("new", 360);
    int kills = 0, halfWritten = 0;
    for (const InPlaceWay& way : kInPlaceWays) {
        for (const bool atSteps : {false, true}) {
            for (std::size_t at = 0;; at += atSteps ? 1 : 173) {
                const std::string trace =
                    std::string(way.what) + (atSteps ? ", step " : ", byte ") + std::to_string(at);
                SCOPED_TRACE(trace);
                TempDir dir;
                const std::string path = dir.write("list.kvl", old);
                const std::string other = way.hardLink ? dir.file("other.kvl") : "";
                if (way.hardLink) {
                    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
                }
                FailingFileWriter first;
                way.arrange(first);
                if (atSteps)
                    first.crashAtCall = static_cast<int>(at) + 1;
                else
                    first.crashAfterBytes = at;
                bool killed = false;
                try {
                    EXPECT_EQ(replaceFile(path, fresh, {}, first), std::nullopt);
                } catch (const SimulatedCrash&) {
                    killed = true;
                }
                if (!killed) {  // past the last step: the save is whole
                    EXPECT_EQ(contentOf(path), fresh);
                    EXPECT_FALSE(aCopyIsLeft(dir.path(), first.keptFolder));
                    break;
                }
                ++kills;
                const std::string left = contentOf(path);
                if (left != old && left != fresh) ++halfWritten;
                AfterAKill{path, other, old, &way, first.keptFolder}.check(trace);
            }
        }
    }
    EXPECT_GT(halfWritten, 0);  // the kills did fall inside the writing of the target
    std::cout << "[ figures  ] " << kills << " simulated kills, " << halfWritten
              << " left a half-written target; each put back whole by the next writer\n";
}

// The same with a real SIGKILL of a process saving in place over a second hard link.
TEST(ReplaceFile, AWriteInPlaceReallyKilledIsPutBackByTheNextWriter) {
    const std::string old = numberedLines("old", 120), fresh = numberedLines("new", 360);
    for (const std::size_t at : {std::size_t{0}, old.size() / 2, old.size(),
                                 old.size() + fresh.size() / 2, old.size() + fresh.size() - 1}) {
        TempDir dir;
        const std::string path = dir.write("list.kvl", old);
        const std::string other = dir.file("other.kvl");
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        FailingFileWriter writer;  // made here, so its folder goes with this process's
        writer.realKill = true;
        writer.crashAfterBytes = at;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            replaceFile(path, fresh, {}, writer);
            ::_exit(0);
        }
        int wstatus = 0;
        ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
        ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) << at;
        AfterAKill{path, other, old, &kInPlaceWays[0], writer.keptFolder}.check(
            "killed after byte " + std::to_string(at));
    }
}

// A kept copy that another user put beside the target is no copy of ours: it is left
// alone, and the target is not made from it.
TEST(ReplaceFile, AKeptCopyOfAnotherUserIsNotPutBack) {
    if (!runningAsRoot()) GTEST_SKIP() << "a file of another user needs root to make";
    constexpr unsigned kUser = 4343, kOther = 4242;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string shared = dir.folder("shared");
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string path = dir.write("shared/list.kvl", "mine\r\n");
    ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0);
    const std::string planted = dir.write("shared/.list.kvl.kelvor-old", "planted\r\n");
    ASSERT_EQ(::chown(planted.c_str(), kOther, kOther), 0);
    const int status = exitStatusAsUser(kUser, [&] {
        FailingFileWriter refused;  // refused after its look, so what it put back shows
        refused.writableError = EACCES;
        return replaceFile(path, "new\r\n", {}, refused) ? 0 : 1;
    });
    if (status == 100) GTEST_SKIP() << "this system does not let root switch users";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contentOf(path), "mine\r\n");
    EXPECT_EQ(contentOf(planted), "planted\r\n");
}

// The number of a process that has just ended: a child that exits at once, waited for.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int wstatus = 0;
    EXPECT_EQ(::waitpid(child, &wstatus, 0), child);
    return child;
}

TEST(LeftTemporaryFiles, OnlyThisUsersTemporaryFilesOfEndedProcessesGo) {
    TempDir dir;
    const std::string ended = std::to_string(endedProcess());
    const std::string alive = std::to_string(::getpid());
    const std::set<std::string> gone = {
        ".list.kvl.new-" + ended + "-0",
        ".list.kvl.new-" + ended + "-17",
        "..list.kvl.kelvor-old.new-" + ended + "-0",  // a kept copy's temporary file
        ".a.new-b.txt.new-" + ended + "-2",
    };
    const std::set<std::string> stay = {
        "list.kvl",
        ".list.kvl.kelvor-old",               // the kept copy itself: put back by the next write
        ".list.kvl.new-" + alive + "-0",      // a live process's write
        "list.kvl.new-" + ended + "-0",       // not hidden
        ".list.kvl.new-" + ended,             // no attempt number
        ".list.kvl.new-" + ended + "x-0",     // not a number
        ".list.kvl.new-" + ended + "-0.bak",  // more after the number
        ".new-" + ended + "-0",               // no name before the mark
        ".list.kvl.new--0",
    };
    for (const auto& name : gone) dir.write(name, "left");
    for (const auto& name : stay) dir.write(name, "kept");
    const std::string folderOfPattern = ".sub.new-" + ended + "-1";
    dir.folder(folderOfPattern);
    std::string others;
    if (runningAsRoot()) {
        others = dir.write(".theirs.kvl.new-" + ended + "-0", "theirs");
        ASSERT_EQ(::chown(others.c_str(), 4242, 4242), 0);
    }

    EXPECT_EQ(removeLeftTemporaryFiles(dir.path()), gone.size());
    std::set<std::string> expected = stay;
    expected.insert(folderOfPattern);
    if (!others.empty()) expected.insert(fs::path(others).filename());
    EXPECT_EQ(namesIn(dir.path()), expected);
    for (const auto& name : stay) EXPECT_EQ(contentOf(dir.file(name)), "kept") << name;
    EXPECT_EQ(removeLeftTemporaryFiles(dir.file("no such folder")), 0u);
}

// A process really killed while it writes leaves its temporary file; the cleanup of the
// folder takes it, and the file the write was replacing is whole.
TEST(LeftTemporaryFiles, AWriteReallyKilledLeavesNothingAfterTheCleanup) {
    TempDir dir;
    const std::string path = dir.write("week.m3u8", "old\n");
    FailingFileWriter writer;
    writer.realKill = true;
    writer.crashAfterBytes = 3;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        replaceFile(path, "new content\n", {}, writer);
        ::_exit(0);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL);
    const std::string left = ".week.m3u8.new-" + std::to_string(child) + "-0";
    ASSERT_EQ(namesIn(dir.path()), (std::set<std::string>{"week.m3u8", left}));
    EXPECT_EQ(removeLeftTemporaryFiles(dir.path()), 1u);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"week.m3u8"});
    EXPECT_EQ(contentOf(path), "old\n");
}

}  // namespace
}  // namespace kelvor::test
