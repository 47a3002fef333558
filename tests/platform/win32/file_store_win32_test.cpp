// SPDX-License-Identifier: MIT
// MultiPair.ini's file store on Windows: a replaced file read back, a held lock waited for
// through the caller's wait, a failed step that leaves the old file, and folder trees.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "file_store.h"

namespace tarnwick::test {
namespace {

// Fixture: each test gets its own folder in the temp directory, named with the process id so that
// two test processes running at once never share files.
class FileStoreWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("tarnwick-store-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "MultiPair.ini").string();
  }
  void TearDown() override {
    // The error_code overload is used so that a folder that cannot be removed does not throw out
    // of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Reads with a 4096-byte bound and no lock wait, and returns "<cannot read>" for any result
  // other than kRead, so a missing file compares as a distinct text.
  std::string Read() {
    std::string text;
    const FileReadResult result = ReadFileShared(path_, 4096, nullptr, &text);
    return result == FileReadResult::kRead ? text : "<cannot read>";
  }
  // Counts every entry, files and subfolders alike: a count of 1 means only MultiPair.ini is
  // present.
  std::size_t FilesInFolder() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      static_cast<void>(entry);
      ++count;
    }
    return count;
  }
  std::filesystem::path folder_;
  std::string path_;
};

TEST_F(FileStoreWin32, AReplacedFileReadsBackWithNothingLeftBeside) {
  // Before the first replace the file does not exist, so the read fails.
  EXPECT_EQ(Read(), "<cannot read>");
  ASSERT_TRUE(ReplaceFile(path_, "Slave01\r\n", nullptr));
  EXPECT_EQ(Read(), "Slave01\r\n");
  ASSERT_TRUE(ReplaceFile(path_, "Slave02\r\n", nullptr));
  EXPECT_EQ(Read(), "Slave02\r\n");
  EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file stays
  std::string small;
  // ReadSmallFile accepts the 9-byte text "Slave02\r\n" under a bound of 64 but reports false
  // under a bound of 3, so a file larger than the bound is refused.
  EXPECT_TRUE(ReadSmallFile(path_, 64, &small));
  EXPECT_FALSE(ReadSmallFile(path_, 3, &small));
}

TEST_F(FileStoreWin32, AHeldLockIsWaitedForAndAGivenUpWaitKeepsTheOldFile) {
  ASSERT_TRUE(ReplaceFile(path_, "old", nullptr));
  // A second handle opened with every share mode; LockFileEx from offset 0 with MAXDWORD for both
  // length halves then locks the whole file exclusively.
  HANDLE other = CreateFileW(std::filesystem::path(path_).wstring().c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
  int attempts = 0;
  // A wait that calls the attempt three times and then gives up; attempts counts the calls, so the
  // test can see that every retry went through the caller's wait.
  const LockWait giveUp = [&](const std::function<bool()>& attempt) {
    for (int i = 0; i < 3; ++i) {
      ++attempts;
      if (attempt()) return true;
    }
    return false;
  };
  // While the lock is held the replace fails, and the check below expects exactly the three
  // attempts that giveUp allows.
  EXPECT_FALSE(ReplaceFile(path_, "new", giveUp));
  EXPECT_EQ(attempts, 3);
  std::string text;
  // Reading through the same wait fails as well, and reports kCannotOpen.
  EXPECT_EQ(ReadFileShared(path_, 64, giveUp, &text), FileReadResult::kCannotOpen);
  // Let go during the wait: the writer goes on.
  const LockWait release = [&](const std::function<bool()>& attempt) {
    // The lock is released and the handle closed before the single attempt, so that attempt
    // succeeds and no handle is left open at the end of the test.
    UnlockFileEx(other, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(other);
    return attempt();
  };
  EXPECT_TRUE(ReplaceFile(path_, "new", release));
  EXPECT_EQ(Read(), "new");
  EXPECT_EQ(FilesInFolder(), 1u);
}

// Only FlushFile is overridden to fail; every other step keeps the base behaviour.
class FailingFlush : public FileReplaceSteps {
 public:
  bool FlushFile(int) override { return false; }
};

TEST_F(FileStoreWin32, AFailedStepLeavesTheOldFileAndNoTemporary) {
  ASSERT_TRUE(ReplaceFile(path_, "old", nullptr));
  FailingFlush failing;
  {
    // The braces end the installed steps before Read below, so the later read uses the default
    // steps.
    ScopedFileReplaceSteps use(&failing);
    EXPECT_FALSE(ReplaceFile(path_, "new", nullptr));
  }
  EXPECT_EQ(Read(), "old");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(FileStoreWin32, FoldersAreMadeWithTheFoldersAbove) {
  const std::string deep = (folder_ / "a" / "b").string();
  // Both missing levels, a and b, are made; a second call on folders that already exist also
  // succeeds.
  EXPECT_TRUE(MakeFolders(deep));
  EXPECT_TRUE(MakeFolders(deep));
  // Creates an empty file at path_, so that the next call finds a file where a folder would have
  // to go.
  ASSERT_TRUE(ReplaceFile(path_, "", nullptr));
  EXPECT_FALSE(MakeFolders(path_ + "\\below"));  // a file is in the way
  // A path that names an existing file is not accepted as a folder.
  EXPECT_FALSE(MakeFolders(path_));
}

}  // namespace
}  // namespace tarnwick::test
