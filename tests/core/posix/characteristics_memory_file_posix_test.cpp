// SPDX-License-Identifier: MIT
// The characteristics file on POSIX: the folder used only when it is the user's own, several
// processes changing it at once, and the cache folder.
#include "characteristics_memory_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "file_contents.h"
#include "foreign_lock.h"
#include "process_clock.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// The memory's folder is used only when it is the user's own real folder that nobody else may
// write to; otherwise nothing is read or written there, nor where it leads, and each call says
// why.
TEST(CharacteristicsFile, OnlyTheUsersOwnRealFolderIsUsed) {
  const std::string entry = "# tarnwick characteristics 1\n/dev/ttyS0\t9600 NONE One\n";
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& elsewhere)> make;
    std::string refusal;  // after the folder's path; "" when it is used
    bool rootOnly = false;
  };
  const auto mode = [](fs::perms perms) {
    return [perms](const fs::path& folder, const fs::path&) {
      fs::create_directory(folder);
      fs::permissions(folder, perms);
    };
  };
  const Case cases[] = {
      {"missing: made, private", [](const fs::path&, const fs::path&) {}, ""},
      {"own, readable by all", mode(fs::perms(0755)), ""},
      {"symbolic link to a folder of the user's",
       [](const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere, folder);
       },
       " is a symbolic link"},
      {"symbolic link to nothing",
       [](const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere / "new", folder);
       },
       " is a symbolic link"},
      {"writable by the group", mode(fs::perms(0770)),
       " is writable by group or others (mode 0770)"},
      {"shared, sticky", mode(fs::perms(01777)), " is writable by group or others (mode 1777)"},
      {"a file", [&](const fs::path& folder, const fs::path&) { WriteFileContents(folder, entry); },
       " is no folder"},
      {"another user's",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms(0700));
         ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
       },
       " belongs to another user", true},
  };
  // With no umask, only the program's own modes keep what it makes private.
  const mode_t umaskBefore = umask(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootOnly && geteuid() != 0) continue;  // only root can give a folder away
    TempFolder temp("characteristics");
    const fs::path folder = temp / "cache/tarnwick";
    const fs::path elsewhere = temp / "elsewhere";
    fs::create_directories(temp / "cache");
    fs::create_directories(elsewhere);
    WriteFileContents(elsewhere / "characteristics", entry);
    c.make(folder, elsewhere);
    const bool present = fs::is_directory(fs::symlink_status(folder));
    if (present) WriteFileContents(folder / "characteristics", entry);
    const CharacteristicsFile file(folder.string());

    const bool used = c.refusal.empty();
    const std::string refused = used ? "" : folder.string() + c.refusal;
    std::string refusal = "left over";
    EXPECT_EQ(file.Load("/dev/ttyS0", &refusal),
              used && present ? std::optional<std::string>("9600 NONE One") : std::nullopt);
    EXPECT_EQ(refusal, refused);
    refusal = "left over";
    EXPECT_EQ(file.Store("/dev/ttyUSB0", "2400 ODD Two", &refusal), used);
    EXPECT_EQ(refusal, refused);
    refusal = "left over";
    EXPECT_EQ(file.Erase("/dev/ttyS0", &refusal), used);
    EXPECT_EQ(refusal, refused);
    EXPECT_EQ(file.Load("/dev/ttyS0"), std::nullopt);
    if (used) {
      EXPECT_EQ(file.Load("/dev/ttyUSB0"), "2400 ODD Two");
      EXPECT_EQ(fs::status(folder).permissions() & fs::perms(077),
                fs::status(folder).permissions() & fs::perms(055));
      // What the memory makes there is the user's alone (a file that was there keeps its mode).
      const auto groupAndOthers = [](const fs::path& path) {
        return static_cast<unsigned>(fs::status(path).permissions() & fs::perms(077));
      };
      EXPECT_EQ(groupAndOthers(folder / "characteristics.lock"), 0u);
      if (!present) {
        EXPECT_EQ(groupAndOthers(folder / "characteristics"), 0u);
      }
    }
    // Where a link leads is left as it was.
    EXPECT_EQ(FileContents(elsewhere / "characteristics"), entry);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  }
  umask(umaskBefore);
}

// Inside its folder the memory follows no link: a link at the file is neither read nor written
// through (a change replaces the link itself), and a link at the lock stops the change; nothing
// is made or changed where a link leads.
TEST(CharacteristicsFile, LinksInsideTheFolderAreNotFollowed) {
  const std::string entry = "# tarnwick characteristics 1\n/dev/ttyS0\t9600 NONE One\n";
  struct Case {
    const char* name;
    const char* link;
    bool stored;
  } const cases[] = {
      {"the file", "characteristics", true},
      {"the lock", "characteristics.lock", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp("characteristics");
    const fs::path folder = temp / "tarnwick";
    const fs::path elsewhere = temp / "elsewhere";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0700));
    fs::create_directory(elsewhere);
    WriteFileContents(elsewhere / "characteristics", entry);
    fs::create_symlink(elsewhere / c.link, folder / c.link);
    const CharacteristicsFile file(folder.string());

    EXPECT_EQ(file.Load("/dev/ttyS0"), std::nullopt);
    std::string refusal;
    EXPECT_EQ(file.Store("/dev/ttyUSB0", "2400 ODD Two", &refusal), c.stored);
    EXPECT_EQ(refusal, "");
    if (c.stored) {
      EXPECT_FALSE(fs::is_symlink(folder / c.link));
      EXPECT_EQ(file.Load("/dev/ttyUSB0"), "2400 ODD Two");
    }
    EXPECT_EQ(FileContents(elsewhere / "characteristics"), entry);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  }
}

// Runs as nobody in a child process: stores through a tarnwick link that another user (root)
// planted in a shared cache folder; exits 0 when the folder was refused.
[[noreturn]] void StoreThroughAPlantedLink(const std::string& folder) {
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
  const CharacteristicsFile file(folder);
  std::string refusal;
  if (file.Store("/dev/ttyUSB0", "2400 ODD Two", &refusal)) _exit(11);
  if (file.Load("/dev/ttyS0")) _exit(12);
  _exit(refusal == folder + " is a symbolic link" ? 0 : 13);
}

TEST(CharacteristicsFile, LinkPlantedByAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  TempFolder temp("characteristics");
  fs::permissions(temp.Path(), fs::perms(0755));
  const fs::path shared = temp / "shared";  // a cache folder every user may write to
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(01777));
  const fs::path victims = temp / "victims";  // a folder of nobody's that the link leads to
  fs::create_directory(victims);
  ASSERT_EQ(chown(victims.c_str(), 65534, 65534), 0);
  fs::create_directory_symlink(victims, shared / "tarnwick");

  EXPECT_EXIT(StoreThroughAPlantedLink((shared / "tarnwick").string()),
              ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_empty(victims));
}

// Runs in a child process, as nobody when the test runs as root (root opens any folder): uses
// a folder of its own that it may not open; exits 0 when nothing was had from it and nothing
// refused, else says what on standard error.
[[noreturn]] void UseAnOwnFolderThatCannotBeOpened(const std::string& folder) {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
  const CharacteristicsFile file(folder);
  std::string refusal = "left over";
  const bool loaded = file.Load("/dev/ttyS0", &refusal).has_value();
  if (loaded || !refusal.empty()) {
    std::fprintf(stderr, "load: %d, refusal: %s\n", loaded, refusal.c_str());
    _exit(11);
  }
  refusal = "left over";
  const bool stored = file.Store("/dev/ttyUSB0", "2400 ODD Two", &refusal);
  if (stored || !refusal.empty()) {
    std::fprintf(stderr, "store: %d, refusal: %s\n", stored, refusal.c_str());
    _exit(12);
  }
  _exit(0);
}

// A folder of the user's own that the user may not open (mode 0000) is not used, but neither is
// it called something it is not: it is no link and no file, so there is nothing to refuse.
TEST(CharacteristicsFile, AnOwnFolderThatCannotBeOpenedIsNotRefused) {
  const std::string entry = "# tarnwick characteristics 1\n/dev/ttyS0\t9600 NONE One\n";
  TempFolder temp("characteristics");
  fs::permissions(temp.Path(), fs::perms(0755));
  const fs::path folder = temp / "tarnwick";
  fs::create_directory(folder);
  WriteFileContents(folder / "characteristics", entry);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown((folder / "characteristics").c_str(), 65534, 65534), 0);
  }
  fs::permissions(folder, fs::perms::none);

  EXPECT_EXIT(UseAnOwnFolderThatCannotBeOpened(folder.string()), ::testing::ExitedWithCode(0), "");
  fs::permissions(folder, fs::perms(0700));
  EXPECT_EQ(FileContents(folder / "characteristics"), entry);
}

// Runs storing at the same time lose none of each other's entries.
TEST(CharacteristicsFile, RunsAtOnceLoseNothing) {
  TempFolder temp("characteristics");
  const CharacteristicsFile file(temp.string());
  constexpr int kRuns = 4;
  constexpr int kStores = 25;
  pid_t children[kRuns];
  for (int run = 0; run < kRuns; ++run) {
    children[run] = fork();
    ASSERT_GE(children[run], 0);
    if (children[run] == 0) {
      bool ok = true;
      for (int i = 0; i < kStores; ++i) {
        ok = file.Store("/dev/ttyUSB" + std::to_string(run), std::to_string(i) + " NONE One") && ok;
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int run = 0; run < kRuns; ++run) {
    EXPECT_EQ(file.Load("/dev/ttyUSB" + std::to_string(run)),
              std::to_string(kStores - 1) + " NONE One");
  }
}

// The lock of another run, held until the virtual clock reaches releaseAtMs (-1: for good).
std::unique_ptr<ForeignLock> otherRun;
int64_t releaseAtMs = -1;

void ReleaseWhenDue() {
  if (otherRun && releaseAtMs >= 0 && ProcessClock().NowMs() >= releaseAtMs) otherRun.reset();
}

// A change waits for another run's lock, trying in poll steps, and takes it once it is free;
// a run that keeps it (hung) costs two seconds, then the change goes without the memory.
TEST(CharacteristicsFile, AnotherRunsLockIsWaitedForTwoSeconds) {
  struct Case {
    const char* name;
    int64_t releaseAtMs;  // -1: never
    bool stored;
    int64_t leastMs;
    int64_t mostMs;
  } const cases[] = {
      {"released after a second", 1000, true, 1000, 1000 + 2 * kPollStepMs},
      {"held for good", -1, false, 2000, 2000 + 2 * kPollStepMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp("characteristics");
    const CharacteristicsFile file(temp.string());
    ASSERT_TRUE(file.Store("/dev/ttyS0", "19200 NONE One"));  // makes the lock file
    VirtualClock clock;
    const ScopedClock useClock(clock);
    const ScopedIdleHook useHook(&ReleaseWhenDue);
    otherRun = std::make_unique<ForeignLock>((temp / "characteristics.lock").string(), LOCK_EX);
    ASSERT_TRUE(otherRun->Locked());
    releaseAtMs = c.releaseAtMs;

    EXPECT_EQ(file.Store("/dev/ttyUSB0", "2400 ODD Two"), c.stored);
    EXPECT_GE(clock.NowMs(), c.leastMs);
    EXPECT_LE(clock.NowMs(), c.mostMs);
    otherRun.reset();
    EXPECT_EQ(file.Load("/dev/ttyUSB0").has_value(), c.stored);
  }
}

TEST(CharacteristicsFile, CacheFolderFollowsTheBaseDirectoryRules) {
  ScopedEnvironment env;
  env.Set("HOME", "/home/operator");
  env.Set("XDG_CACHE_HOME", "/var/cache/op");
  EXPECT_EQ(CharacteristicsCacheFolder(), "/var/cache/op/tarnwick");
  env.Set("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored
  EXPECT_EQ(CharacteristicsCacheFolder(), "/home/operator/.cache/tarnwick");
  env.Unset("XDG_CACHE_HOME");
  EXPECT_EQ(CharacteristicsCacheFolder(), "/home/operator/.cache/tarnwick");
}

}  // namespace
}  // namespace tarnwick::test
