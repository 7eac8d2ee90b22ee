/*
 * Takes the history's lock, which lives in a ".lock" file beside the history, and checks who gets
 * it, when it is released and what a refusal says.
 */
#include "history/HistoryLock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace kelvor::test {
namespace {

TEST(HistoryLock, OneHolderAtATimeAndTheNextOnceItLetsGo) {
    TempDir dir;
    const std::string history = dir.file("drawn.txt");
    // Held in an optional so that reset() can release it midway through the test.
    auto first = std::make_optional(HistoryLock::take(history, 0));
    ASSERT_TRUE(first->lock) << first->message;
    EXPECT_TRUE(std::filesystem::exists(history + ".lock"));
    EXPECT_FALSE(std::filesystem::exists(history)) << "the history itself is left alone";

    // Another descriptor, as another process would have: refused once the wait is over.
    const HistoryLock second = HistoryLock::take(history, 0.05);
    // Both takes run in one process, so a lock owned per process, such as a POSIX fcntl record
    // lock, would not be refused here.
    EXPECT_FALSE(second.lock);
    EXPECT_EQ(second.message, history + ": another make still holds the history's lock (" +
                                  history + ".lock) after 0.05 s of waiting");

    first.reset();
    EXPECT_TRUE(HistoryLock::take(history, 0).lock);
}

TEST(HistoryLock, ALockFileThatCannotBeMadeNamesItsPathAndReason) {
    TempDir dir;
    // The parent folder does not exist, and take does not create it.
    const std::string history = dir.file("no folder/drawn.txt");
    const HistoryLock taken = HistoryLock::take(history, 0);
    EXPECT_FALSE(taken.lock);
    EXPECT_EQ(taken.message, "could not lock the history " + history + ": " + history +
                                 ".lock: No such file or directory");
}

}  // namespace
}  // namespace kelvor::test
