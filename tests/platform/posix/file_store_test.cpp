// SPDX-License-Identifier: MIT
// Replacing a file: the order of its steps through the seam, and what a failed step leaves;
// reading a small file, on a path and in a folder held open.
#include "file_store.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_contents.h"
#include "foreign_lock.h"
#include "open_descriptors.h"
#include "recording_replace_steps.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

bool NoWait(const std::function<bool()>&) { return false; }

TEST(FileStore, ReplacesInOrderAndAFailedStepLeavesTheOldFile) {
  TempFolder folder("filestore");
  ASSERT_FALSE(folder.Path().empty());
  const std::string path = (folder / "data.ini").string();
  std::ofstream(path) << "old";

  struct Case {
    const char* failAt;
    bool replaced;
    std::vector<std::string> steps;
  } const cases[] = {
      {"", true, {"write", "flush file", "rename data.ini", "flush folder"}},
      {"write", false, {"write"}},
      {"flush file", false, {"write", "flush file"}},
      {"rename data.ini", false, {"write", "flush file", "rename data.ini"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAt);
    std::ofstream(path) << "old";
    RecordingReplaceSteps steps;
    steps.failAt = c.failAt;
    const ScopedFileReplaceSteps use(&steps);
    EXPECT_EQ(ReplaceFile(path, "new", NoWait), c.replaced);
    EXPECT_EQ(steps.log, c.steps);
    EXPECT_EQ(FileContents(path), c.replaced ? "new" : "old");
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder.Path())) {
      (void)item;
      ++files;
    }
    EXPECT_EQ(files, 1);  // no temporary file left behind
  }
}

TEST(FileStore, ReadsAtMostTheBoundAndNothingThatIsNoRegularFile) {
  TempFolder folder("filestore");
  ASSERT_FALSE(folder.Path().empty());
  const std::string path = (folder / "data.ini").string();
  std::ofstream(path) << std::string(10000, 'x');
  std::string contents;
  EXPECT_EQ(ReadFileShared(path, 5000, NoWait, &contents), FileReadResult::kRead);
  EXPECT_EQ(contents.size(), 5000u);
  EXPECT_EQ(ReadFileShared(folder.string(), 5000, NoWait, &contents), FileReadResult::kCannotOpen);
  EXPECT_EQ(ReadFileShared(path + ".missing", 5000, NoWait, &contents),
            FileReadResult::kCannotOpen);
}

// Whether another program could take the file's exclusive lock now.
bool Unlocked(const std::string& path) {
  ForeignLock probe(path, LOCK_EX);
  return probe.Locked();
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    names.push_back(item.path().filename().string());
  }
  return names;
}

// A writer replaces the file while the reader waits for its lock on the file it opened: the
// reader reads the file that is there once it has the lock, never the one that was replaced.
TEST(FileStore, AFileReplacedWhileTheReaderWaitsIsReadAnew) {
  struct Case {
    const char* name;
    int replacements;  // how many times a writer replaces the file during the waits
    FileReadResult result;
    std::string contents;
    std::string reason;
  } const cases[] = {
      {"replaced once", 1, FileReadResult::kRead, "new 1", ""},
      {"replaced twice", 2, FileReadResult::kRead, "new 2", ""},
      {"replaced whenever it is opened", 100, FileReadResult::kCannotOpen, "",
       "it keeps being replaced while it is opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder("filestore");
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = (folder / "data.ini").string();
    std::ofstream(path) << "old";
    const int before = OpenDescriptorCount();
    auto writer = std::make_unique<ForeignLock>(path, LOCK_EX);
    ASSERT_TRUE(writer->Locked());
    int replaced = 0;
    // Each wait: the writer renames its new file over the old one (still holding the new
    // one's lock when it has more to write) and lets go of the old one.
    const LockWait wait = [&](const std::function<bool()>& attempt) {
      std::unique_ptr<ForeignLock> next;
      if (replaced < c.replacements) {
        ++replaced;
        const std::string nextPath = (folder / "next").string();
        std::ofstream(nextPath) << "new " << replaced;
        if (replaced < c.replacements) next = std::make_unique<ForeignLock>(nextPath, LOCK_EX);
        EXPECT_EQ(std::rename(nextPath.c_str(), path.c_str()), 0);
      }
      writer = std::move(next);
      return attempt();
    };
    std::string contents;
    std::string reason;
    EXPECT_EQ(ReadFileShared(path, 100, wait, &contents, &reason), c.result);
    EXPECT_EQ(contents, c.contents);
    EXPECT_EQ(reason, c.reason);
    writer.reset();
    EXPECT_EQ(OpenDescriptorCount(), before);
  }
}

// Whatever step of a replacement fails, the old file stays whole, no temporary file is left,
// and the old file is closed and unlocked (another program can use it, the process keeps no
// descriptor).
TEST(FileStore, AFailedReplacementLeavesTheOldFileWholeClosedAndUnlocked) {
  struct Case {
    const char* name;
    std::string fileName;
    const char* failAt;
    std::string reason;
  } const cases[] = {
      // The temporary file's name is longer than the file's: a name near the file system's
      // limit leaves no room for it.
      {"no temporary file", std::string(250, 'n'), "", std::strerror(ENAMETOOLONG)},
      {"writing", "data.ini", "write", "writing the new file"},
      {"flushing", "data.ini", "flush file", "flushing the new file"},
      {"renaming", "data.ini", "rename data.ini", "renaming the new file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder("filestore");
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = (folder / c.fileName).string();
    std::ofstream(path) << "old";
    ASSERT_EQ(FileContents(path), "old");
    RecordingReplaceSteps steps;
    steps.failAt = c.failAt;
    const ScopedFileReplaceSteps use(&steps);
    std::string reason;
    const int before = OpenDescriptorCount();
    EXPECT_FALSE(ReplaceFile(path, "new", NoWait, &reason));
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
    EXPECT_EQ(FileContents(path), "old");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{c.fileName});
    EXPECT_TRUE(Unlocked(path));
  }
}

// A link is written through only to a file inside the home folder: a folder whose name merely
// begins with the home folder's is another folder.
TEST(FileStore, TheLinkRuleTakesTheHomeFolderAsAWholeFolder) {
  TempFolder root("linkrule");
  ASSERT_FALSE(root.Path().empty());
  for (const char* folder : {"al", "alice", "al/Documents"}) {
    std::filesystem::create_directories(root / folder);
  }
  for (const char* file : {"al/own.ini", "alice/own.ini", "al.ini", "own.ini"}) {
    std::ofstream(root / file) << "old";
  }
  std::filesystem::create_symlink(root / "al", root / "home-link");
  struct Case {
    const char* name;
    std::string home;
    std::string target;
    bool allowed;
  } const cases[] = {
      {"inside the home folder", "al", "al/own.ini", true},
      {"the home folder given with a slash at its end", "al/", "al/own.ini", true},
      {"the home folder given through a link", "home-link", "al/own.ini", true},
      {"a folder whose name begins with the home folder's", "al", "alice/own.ini", false},
      {"a file whose name begins with the home folder's", "al", "al.ini", false},
      {"beside the home folder", "al", "own.ini", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment environment;
    environment.Set("HOME", (root / c.home).string());
    const std::string link = (root / "al/Documents/MultiPair.ini").string();
    std::filesystem::remove(link);
    std::filesystem::create_symlink(root / c.target, link);
    std::string reason;
    std::string replaced;
    EXPECT_EQ(LinkTargetAllowed(link, &reason, &replaced), c.allowed) << reason;
    if (c.allowed) {
      EXPECT_EQ(replaced, (root / c.target).string());
    } else {
      EXPECT_NE(reason.find("outside the home folder"), std::string::npos) << reason;
      EXPECT_FALSE(ReplaceFile(link, "new", NoWait));
    }
    EXPECT_EQ(FileContents(root / c.target), "old");  // only looked at
  }
}

// A regular file whose read fails: the kernel's own memory file of this process reads EIO at
// its start (nothing is mapped at address 0), which no permission can bring about for root.
TEST(FileStore, AReadErrorOnARegularFileIsAnErrorNotAnEnd) {
  constexpr char kFailingFile[] = "/proc/self/mem";
  std::string contents;
  std::string reason;
  EXPECT_EQ(ReadFileShared(kFailingFile, 100, NoWait, &contents, &reason),
            FileReadResult::kReadError);
  EXPECT_EQ(reason, std::strerror(EIO));
  EXPECT_EQ(contents, "");
  std::string text;
  EXPECT_FALSE(ReadSmallFile(kFailingFile, 100, &text));
}

// A small file is read whole, and only a regular file: a device or a pipe is never waited for.
// On a path a link is followed as any path is; inside a folder held open it is not.
TEST(FileStore, ASmallFileIsReadWholeOnlyWhenItIsARegularFile) {
  constexpr std::size_t kMax = 8;
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file)> make;
    bool readOnPath;
    bool readInFolder;
    std::string text;  // when read
  };
  const auto bytes = [](std::string text) {
    return [text](const std::filesystem::path& file) { std::ofstream(file) << text; };
  };
  const Case cases[] = {
      {"within the bound", bytes("abc"), true, true, "abc"},
      {"at the bound", bytes("12345678"), true, true, "12345678"},
      {"over the bound", bytes("123456789"), false, false, ""},
      {"missing", [](const std::filesystem::path&) {}, false, false, ""},
      {"a folder",
       [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }, false,
       false, ""},
      {"a pipe nobody writes to",
       [](const std::filesystem::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, false,
       false, ""},
      {"a link to a file",
       [](const std::filesystem::path& file) {
         std::ofstream(file.string() + ".target") << "abc";
         std::filesystem::create_symlink(file.string() + ".target", file);
       },
       true, false, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder("filestore");
    ASSERT_FALSE(folder.Path().empty());
    c.make(folder / "data");
    std::string text = "before";
    EXPECT_EQ(ReadSmallFile((folder / "data").string(), kMax, &text), c.readOnPath);
    if (c.readOnPath) {
      EXPECT_EQ(text, c.text);
    }
    const StoreFolder held = StoreFolder::Open(folder.string());
    ASSERT_TRUE(held.IsOpen());
    text = "before";
    EXPECT_EQ(ReadSmallFile(held, "data", kMax, &text), c.readInFolder);
    if (c.readInFolder) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// Runs as nobody in a child process: replaces a file in a folder that nobody may write to and
// enter but not list; exits 0 when the file was replaced.
[[noreturn]] void ReplaceInAFolderThatCannotBeListed(const std::string& path) {
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
  std::string reason;
  if (!ReplaceFile(path, "new", NoWait, &reason)) _exit(11);
  _exit(0);
}

TEST(FileStore, AFolderThatCannotBeListedStillTakesTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempFolder temp("filestore");
  ASSERT_FALSE(temp.Path().empty());
  std::filesystem::permissions(temp.Path(), std::filesystem::perms(0755));
  const std::filesystem::path folder = temp / "write-only";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "data.ini") << "old";
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown((folder / "data.ini").c_str(), 65534, 65534), 0);
  std::filesystem::permissions(folder, std::filesystem::perms(0300));

  EXPECT_EXIT(ReplaceInAFolderThatCannotBeListed((folder / "data.ini").string()),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(FileContents(folder / "data.ini"), "new");
}

}  // namespace
}  // namespace tarnwick::test
