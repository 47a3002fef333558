// SPDX-License-Identifier: MIT
// The characteristics file: stored texts per device, damaged files ignored and damaged lines
// dropped, the folder used only when it is the user's own, several processes changing it at
// once, and the cache folder.
#include "characteristics_memory_file.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scoped_environment.h"
#include "temp_folder.h"

// The two calls that make a replacement last, as the test program sees them: fsync and
// rename pass through to the C library; while a test watches, each is noted with the file it
// was given, and the one named in failing fails instead (EIO).
struct WatchedFileCalls {
  bool watching = false;
  std::vector<std::string> log;  // "flush <path>", "rename <from> <to>"
  std::string failing;           // "flush" or "rename"
};
WatchedFileCalls watchedFileCalls;

extern "C" int fsync(int fd) {
  if (watchedFileCalls.watching) {
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    watchedFileCalls.log.push_back("flush " + std::string(path, n > 0 ? n : 0));
    if (watchedFileCalls.failing == "flush") {
      errno = EIO;
      return -1;
    }
  }
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  return real != nullptr ? real(fd) : -1;
}

extern "C" int rename(const char* from, const char* to) {
  if (watchedFileCalls.watching) {
    watchedFileCalls.log.push_back(std::string("rename ") + from + " " + to);
    if (watchedFileCalls.failing == "rename") {
      errno = EIO;
      return -1;
    }
  }
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  return real != nullptr ? real(from, to) : -1;
}

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAllText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(CharacteristicsFile, StoresLoadsAndErasesPerKey) {
  TempFolder temp("characteristics");
  const CharacteristicsFile file((temp / "cache/tarnwick").string());  // made when needed
  EXPECT_EQ(file.Load("/dev/ttyUSB0"), std::nullopt);
  EXPECT_TRUE(file.Store("/dev/ttyUSB0", "230400 EVEN Two"));
  EXPECT_TRUE(file.Store("/dev/serial/by-id/usb-A B", "9600 NONE One"));
  EXPECT_TRUE(file.Store("/dev/ttyUSB0", "19200 NONE One"));  // replaces, moves to the end
  EXPECT_EQ(file.Load("/dev/ttyUSB0"), "19200 NONE One");
  EXPECT_EQ(file.Load("/dev/serial/by-id/usb-A B"), "9600 NONE One");
  EXPECT_EQ(ReadAll(file.FilePath()),
            "# tarnwick characteristics 1\n/dev/serial/by-id/usb-A B\t9600 NONE One\n"
            "/dev/ttyUSB0\t19200 NONE One\n");
  EXPECT_TRUE(file.Erase("/dev/ttyUSB0"));
  EXPECT_EQ(file.Load("/dev/ttyUSB0"), std::nullopt);
  EXPECT_TRUE(file.Erase("/dev/ttyUSB0"));  // not there: nothing to do
  EXPECT_EQ(file.Load("/dev/serial/by-id/usb-A B"), "9600 NONE One");
  // Nothing is left beside the file but its lock.
  int others = 0;
  for (const auto& entry : fs::directory_iterator(temp / "cache/tarnwick")) {
    const std::string name = entry.path().filename().string();
    if (name != "characteristics" && name != "characteristics.lock") ++others;
  }
  EXPECT_EQ(others, 0);
  // Texts that would break the lines are not stored.
  for (const char* bad : {"", "a\tb", "a\nb", "a\rb"}) {
    EXPECT_FALSE(file.Store(bad, "19200 NONE One"));
    EXPECT_FALSE(file.Store("/dev/ttyS0", bad));
  }
  EXPECT_FALSE(CharacteristicsFile("").Store("/dev/ttyS0", "19200 NONE One"));
}

TEST(CharacteristicsFile, DamagedFileIsIgnoredAndReplaced) {
  const std::string header = "# tarnwick characteristics 1\n";
  const std::string damaged[] = {
      "",
      "garbage",
      "/dev/ttyS0\t19200 NONE One\n",          // no header
      header + "/dev/ttyS0 19200 NONE One\n",  // no tab
      header + "/dev/ttyS0\t19200 NONE One",   // cut short
      header + "/dev/ttyS0\t\n",               // empty text
      std::string("# tarnwick characteristics 2\n/dev/ttyS0\t19200 NONE One\n"),
      header + std::string(70000, 'x') + "\t1\n",  // far too big
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text.substr(0, 40));
    TempFolder temp("characteristics");
    const CharacteristicsFile file(temp.string());
    WriteAllText(file.FilePath(), text);
    EXPECT_EQ(file.Load("/dev/ttyS0"), std::nullopt);
    EXPECT_TRUE(file.Store("/dev/ttyUSB1", "2400 ODD Two"));
    EXPECT_EQ(ReadAll(file.FilePath()), header + "/dev/ttyUSB1\t2400 ODD Two\n");
  }
}

// A damaged line costs its own entry only: the others are still found and written back.
TEST(CharacteristicsFile, DamagedLineDropsOnlyItself) {
  const std::string header = "# tarnwick characteristics 1\n";
  const std::string first = "/dev/ttyS0\t19200 NONE One\n";
  const std::string second = "/dev/ttyUSB0\t230400 EVEN Two\n";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"no tab", header + first + "/dev/ttyS1 9600 NONE One\n" + second},
      {"empty key", header + first + "\t9600 NONE One\n" + second},
      {"empty text", header + first + "/dev/ttyS1\t\n" + second},
      {"empty line", header + first + "\n" + second},
      {"a NUL in the text", header + first + "/dev/ttyS1\t96" + '\0' + "00 NONE One\n" + second},
      {"a carriage return in the key", header + first + "/dev/tty\rS1\t9600 NONE One\n" + second},
      {"last line cut short", header + first + second + "/dev/ttyS1\t9600 NO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp("characteristics");
    const CharacteristicsFile file(temp.string());
    WriteAllText(file.FilePath(), c.text);
    EXPECT_EQ(file.Load("/dev/ttyS0"), "19200 NONE One");
    EXPECT_EQ(file.Load("/dev/ttyUSB0"), "230400 EVEN Two");
    EXPECT_EQ(file.Load("/dev/ttyS1"), std::nullopt);
    EXPECT_TRUE(file.Store("/dev/ttyACM0", "2400 ODD Two"));
    EXPECT_EQ(ReadAll(file.FilePath()), header + first + second + "/dev/ttyACM0\t2400 ODD Two\n");
  }
}

// The memory's folder is used only when it is the user's own real folder that nobody else may
// write to; otherwise nothing is read or written there, nor where it leads, and Refusal says why.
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
      {"a file", [&](const fs::path& folder, const fs::path&) { WriteAllText(folder, entry); },
       " is no folder"},
      {"another user's",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms(0700));
         ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
       },
       " belongs to another user", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootOnly && geteuid() != 0) continue;  // only root can give a folder away
    TempFolder temp("characteristics");
    const fs::path folder = temp / "cache/tarnwick";
    const fs::path elsewhere = temp / "elsewhere";
    fs::create_directories(temp / "cache");
    fs::create_directories(elsewhere);
    WriteAllText((elsewhere / "characteristics").string(), entry);
    c.make(folder, elsewhere);
    const bool present = fs::is_directory(fs::symlink_status(folder));
    if (present) WriteAllText((folder / "characteristics").string(), entry);
    const CharacteristicsFile file(folder.string());

    const bool used = c.refusal.empty();
    EXPECT_EQ(file.Load("/dev/ttyS0"),
              used && present ? std::optional<std::string>("9600 NONE One") : std::nullopt);
    EXPECT_EQ(file.Store("/dev/ttyUSB0", "2400 ODD Two"), used);
    EXPECT_EQ(file.Refusal(), used ? "" : folder.string() + c.refusal);
    EXPECT_EQ(file.Erase("/dev/ttyS0"), used);
    EXPECT_EQ(file.Load("/dev/ttyS0"), std::nullopt);
    if (used) {
      EXPECT_EQ(file.Load("/dev/ttyUSB0"), "2400 ODD Two");
      EXPECT_EQ(fs::status(folder).permissions() & fs::perms(077),
                fs::status(folder).permissions() & fs::perms(055));
    }
    // Where a link leads is left as it was.
    EXPECT_EQ(ReadAll((elsewhere / "characteristics").string()), entry);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  }
}

// Runs as nobody in a child process: stores through a tarnwick link that another user (root)
// planted in a shared cache folder; exits 0 when the folder was refused.
[[noreturn]] void StoreThroughAPlantedLink(const std::string& folder) {
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
  const CharacteristicsFile file(folder);
  if (file.Store("/dev/ttyUSB0", "2400 ODD Two")) _exit(11);
  if (file.Load("/dev/ttyS0")) _exit(12);
  _exit(file.Refusal() == folder + " is a symbolic link" ? 0 : 13);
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

std::string Key(int i) { return "/dev/ttyUSB" + std::to_string(i); }

// A file of count devices, the first stored longest ago, as the program writes it.
std::string FileOf(int count) {
  std::string text = "# tarnwick characteristics 1\n";
  for (int i = 0; i < count; ++i) text += Key(i) + "\t19200 NONE One\n";
  return text;
}

// The file keeps the 256 devices stored most recently: a device stored again, with the same
// text or another, counts as stored last; the oldest goes when a 257th comes.
TEST(CharacteristicsFile, KeepsTheMostRecentlyStoredAtItsBound) {
  struct Store {
    std::string key;
    std::string text;
  };
  struct Case {
    const char* name;
    int before;  // devices in the file before
    std::vector<Store> stores;
    std::vector<std::string> gone;  // keys forgotten after the stores
    std::vector<std::string> kept;  // keys still known after the stores
  };
  const std::string text = "19200 NONE One";
  const Case cases[] = {
      {"one below the bound", 255, {{"/dev/new", text}}, {}, {Key(0), Key(254), "/dev/new"}},
      {"at the bound", 256, {}, {}, {Key(0), Key(255)}},
      {"one more than the bound", 256, {{"/dev/new", text}}, {Key(0)}, {Key(1), "/dev/new"}},
      {"the oldest stored again as it was",
       256,
       {{Key(0), text}, {"/dev/new", text}},
       {Key(1)},
       {Key(0), Key(2), "/dev/new"}},
      {"the oldest stored again, changed",
       256,
       {{Key(0), "9600 ODD Two"}, {"/dev/new", text}},
       {Key(1)},
       {Key(0), Key(2), "/dev/new"}},
      {"one in the middle stored again",
       256,
       {{Key(7), text}, {"/dev/new", text}, {"/dev/newer", text}},
       {Key(0), Key(1)},
       {Key(2), Key(7), "/dev/newer"}},
      {"the latest stored again",
       256,
       {{Key(255), text}, {"/dev/new", text}},
       {Key(0)},
       {Key(1), Key(255), "/dev/new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp("characteristics");
    const CharacteristicsFile file(temp.string());
    WriteAllText(file.FilePath(), FileOf(c.before));
    for (const Store& store : c.stores) EXPECT_TRUE(file.Store(store.key, store.text));
    for (const std::string& key : c.gone) EXPECT_EQ(file.Load(key), std::nullopt) << key;
    for (const std::string& key : c.kept) EXPECT_NE(file.Load(key), std::nullopt) << key;
  }
}

// The new file is on the disk before it takes the old one's place, so that a crash leaves the
// old file or the new one, never an empty one; when the flush or the rename fails, the old
// file stays and nothing is left beside it.
TEST(CharacteristicsFile, TheNewFileIsFlushedBeforeItIsRenamed) {
  struct Case {
    const char* failing;
    bool stored;
  } const cases[] = {{"", true}, {"flush", false}, {"rename", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    TempFolder temp("characteristics");
    const CharacteristicsFile file(temp.string());
    ASSERT_TRUE(file.Store("/dev/ttyS0", "19200 NONE One"));
    const std::string old = ReadAll(file.FilePath());

    watchedFileCalls = WatchedFileCalls{true, {}, c.failing};
    const bool stored = file.Store("/dev/ttyS1", "2400 ODD Two");
    const std::vector<std::string> log = watchedFileCalls.log;
    watchedFileCalls = WatchedFileCalls{};

    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(ReadAll(file.FilePath()) == old, !c.stored);
    // The file renamed over the old one was flushed before the rename.
    std::size_t renamed = log.size();
    std::string temporary;
    for (std::size_t i = 0; i < log.size(); ++i) {
      const std::string suffix = " " + file.FilePath();
      if (log[i].starts_with("rename ") && log[i].ends_with(suffix)) {
        renamed = i;
        temporary = log[i].substr(7, log[i].size() - 7 - suffix.size());
      }
    }
    if (c.failing != std::string("flush")) {
      ASSERT_LT(renamed, log.size()) << ::testing::PrintToString(log);
      const auto flushed = std::find(log.begin(), log.end(), "flush " + temporary);
      EXPECT_LT(flushed - log.begin(), static_cast<std::ptrdiff_t>(renamed))
          << ::testing::PrintToString(log);
    } else {
      EXPECT_EQ(renamed, log.size()) << ::testing::PrintToString(log);  // not renamed unflushed
    }
    int others = 0;
    for (const auto& entry : fs::directory_iterator(temp.Path())) {
      const std::string name = entry.path().filename().string();
      if (name != "characteristics" && name != "characteristics.lock") ++others;
    }
    EXPECT_EQ(others, 0);
  }
}

}  // namespace
}  // namespace tarnwick::test
