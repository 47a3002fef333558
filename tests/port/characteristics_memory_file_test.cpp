// SPDX-License-Identifier: MIT
// The characteristics file: stored texts per device, damaged files ignored, several processes
// changing it at once, the device key and the cache folder.
#include "characteristics_memory_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "port_backend.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the text exactly as given, truncating any earlier content.
void WriteAllText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(CharacteristicsFile, StoresLoadsAndErasesPerKey) {
  TempFolder temp("characteristics");
  // The folder sits two levels below temp and does not exist yet.
  const CharacteristicsFile file((temp / "cache/tarnwick").string());  // made when needed
  // Loading a key that was never stored gives nullopt, not an empty text.
  EXPECT_EQ(file.Load("/dev/ttyUSB0"), std::nullopt);
  EXPECT_TRUE(file.Store("/dev/ttyUSB0", "230400 EVEN Two"));
  // A key may contain slashes and spaces; only the forms checked below are refused.
  EXPECT_TRUE(file.Store("/dev/serial/by-id/usb-A B", "9600 NONE One"));
  EXPECT_TRUE(file.Store("/dev/ttyUSB0", "19200 NONE One"));  // replaces, moves to the end
  EXPECT_EQ(file.Load("/dev/ttyUSB0"), "19200 NONE One");
  EXPECT_EQ(file.Load("/dev/serial/by-id/usb-A B"), "9600 NONE One");
  // Expected layout: a version header line, then one "key\ttext\n" line per key, ordered by last
  // store. The usb-A B line was stored second and stays; ttyUSB0 was replaced third and moves
  // after it.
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
  // A file whose folder path is empty cannot store.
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
  // For every damaged form, Load finds no entry and Store rewrites the file from scratch, so the
  // old ttyS0 line is dropped rather than carried over.
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text.substr(0, 40));
    // A fresh folder for each case, so no case sees another case's file.
    TempFolder temp("characteristics");
    const CharacteristicsFile file(temp.string());
    WriteAllText(file.FilePath(), text);
    EXPECT_EQ(file.Load("/dev/ttyS0"), std::nullopt);
    EXPECT_TRUE(file.Store("/dev/ttyUSB1", "2400 ODD Two"));
    EXPECT_EQ(ReadAll(file.FilePath()), header + "/dev/ttyUSB1\t2400 ODD Two\n");
  }
}

// Runs storing at the same time lose none of each other's entries.
TEST(CharacteristicsFile, RunsAtOnceLoseNothing) {
  // Four forked children each store 25 values under a key of their own. Because every store keeps
  // all the other keys' lines, a store that overlapped another could drop that key; the test
  // expects each key to end with its own last value.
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
        // Store is called before the && so that every store runs even after one fails, while ok
        // keeps any failure.
        ok = file.Store("/dev/ttyUSB" + std::to_string(run), std::to_string(i) + " NONE One") && ok;
      }
      // _exit leaves the child without running the test framework's exit handlers or the
      // destructors it copied from the parent at fork.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Exit status 0 means all 25 stores in that child returned true.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int run = 0; run < kRuns; ++run) {
    // The last value stored under each key is kStores - 1 = 24, so the expected text is "24 NONE
    // One".
    EXPECT_EQ(file.Load("/dev/ttyUSB" + std::to_string(run)),
              std::to_string(kStores - 1) + " NONE One");
  }
}

TEST(CharacteristicsFile, DeviceKeyPrefersTheByIdName) {
  TempFolder temp("characteristics");
  // An empty plain file at the device path, a by-id folder holding a link to it, and a second link
  // named com3.
  const std::string device = (temp / "ttyUSB0").string();
  WriteAllText(device, "");
  fs::create_directories(temp / "by-id");
  fs::create_symlink(device, temp / "by-id/usb-Maker_Cable_0042-if00-port0");
  const std::string byId = (temp / "by-id").string();
  fs::create_symlink(device, temp / "com3");

  // The key is the by-id entry that resolves to the same file as the device.
  EXPECT_EQ(CharacteristicsDeviceKey(PortAddress(device), byId),
            byId + "/usb-Maker_Cable_0042-if00-port0");
  EXPECT_EQ(CharacteristicsDeviceKey(PortAddress((temp / "com3").string()), byId),
            byId + "/usb-Maker_Cable_0042-if00-port0");  // through a link to the same device
  const std::string other = (temp / "ttyS4").string();
  WriteAllText(other, "");
  // A device with no link in by-id keeps its own path, and so does any device when the by-id
  // folder is missing.
  EXPECT_EQ(CharacteristicsDeviceKey(PortAddress(other), byId), other);
  EXPECT_EQ(CharacteristicsDeviceKey(PortAddress(other), (temp / "none").string()), other);
}

TEST(CharacteristicsFile, CacheFolderFollowsTheBaseDirectoryRules) {
  ScopedEnvironment env;
  env.Set("HOME", "/home/operator");
  env.Set("XDG_CACHE_HOME", "/var/cache/op");
  EXPECT_EQ(CharacteristicsCacheFolder(), "/var/cache/op/tarnwick");
  env.Set("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored
  EXPECT_EQ(CharacteristicsCacheFolder(), "/home/operator/.cache/tarnwick");
  // Unsetting XDG_CONFIG_HOME also falls back to HOME/.cache.
  env.Unset("XDG_CACHE_HOME");
  EXPECT_EQ(CharacteristicsCacheFolder(), "/home/operator/.cache/tarnwick");
}

}  // namespace
}  // namespace tarnwick::test
