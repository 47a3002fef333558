// SPDX-License-Identifier: MIT
// The characteristics file on every system: stored texts per device, damaged files ignored and
// damaged lines dropped, the bound, and the new file's way to disk.
#include "characteristics_memory_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_contents.h"
#include "file_store.h"
#include "recording_replace_steps.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// How many entries of the folder are neither the file nor its lock.
int OthersBeside(const fs::path& folder) {
  int others = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "characteristics" && name != "characteristics.lock") ++others;
  }
  return others;
}

TEST(CharacteristicsFile, StoresLoadsAndErasesPerKey) {
  TempFolder temp("characteristics");
  const CharacteristicsFile file((temp / "cache/tarnwick").string());  // made when needed
  EXPECT_EQ(file.Load("/dev/ttyUSB0"), std::nullopt);
  EXPECT_FALSE(fs::exists(temp / "cache"));  // a load makes no folder
  EXPECT_TRUE(file.Store("/dev/ttyUSB0", "230400 EVEN Two"));
  EXPECT_TRUE(file.Store("/dev/serial/by-id/usb-A B", "9600 NONE One"));
  EXPECT_TRUE(file.Store("/dev/ttyUSB0", "19200 NONE One"));  // replaces, moves to the end
  EXPECT_EQ(file.Load("/dev/ttyUSB0"), "19200 NONE One");
  EXPECT_EQ(file.Load("/dev/serial/by-id/usb-A B"), "9600 NONE One");
  EXPECT_EQ(FileContents(file.FilePath()),
            "# tarnwick characteristics 1\n/dev/serial/by-id/usb-A B\t9600 NONE One\n"
            "/dev/ttyUSB0\t19200 NONE One\n");
  EXPECT_TRUE(file.Erase("/dev/ttyUSB0"));
  EXPECT_EQ(file.Load("/dev/ttyUSB0"), std::nullopt);
  EXPECT_TRUE(file.Erase("/dev/ttyUSB0"));  // not there: nothing to do
  EXPECT_EQ(file.Load("/dev/serial/by-id/usb-A B"), "9600 NONE One");
  // Nothing is left beside the file but its lock.
  EXPECT_EQ(OthersBeside(temp / "cache/tarnwick"), 0);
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
    WriteFileContents(file.FilePath(), text);
    EXPECT_EQ(file.Load("/dev/ttyS0"), std::nullopt);
    EXPECT_TRUE(file.Store("/dev/ttyUSB1", "2400 ODD Two"));
    EXPECT_EQ(FileContents(file.FilePath()), header + "/dev/ttyUSB1\t2400 ODD Two\n");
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
    WriteFileContents(file.FilePath(), c.text);
    EXPECT_EQ(file.Load("/dev/ttyS0"), "19200 NONE One");
    EXPECT_EQ(file.Load("/dev/ttyUSB0"), "230400 EVEN Two");
    EXPECT_EQ(file.Load("/dev/ttyS1"), std::nullopt);
    EXPECT_TRUE(file.Store("/dev/ttyACM0", "2400 ODD Two"));
    EXPECT_EQ(FileContents(file.FilePath()),
              header + first + second + "/dev/ttyACM0\t2400 ODD Two\n");
  }
}

std::string Key(int i) { return "/dev/ttyUSB" + std::to_string(i); }

// A file of count devices, the first stored longest ago, as the program writes it.
std::string FileOf(int count) {
  std::string text = "# tarnwick characteristics 1\n";
  for (int i = 0; i < count; ++i) text += Key(i) + "\t19200 NONE One\n";
  return text;
}

// The file keeps the 256 devices stored most recently: a device stored again, with the same
// text or another, counts as stored last; the oldest goes when a 257th comes, and a file that
// holds more (written by hand, or by another program) counts its last 256 only.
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
      {"more than the bound in the file", 300, {}, {Key(0), Key(43)}, {Key(44), Key(299)}},
      {"more than the bound in the file, one more stored",
       300,
       {{"/dev/new", text}},
       {Key(0), Key(44)},
       {Key(45), Key(299), "/dev/new"}},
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
    WriteFileContents(file.FilePath(), FileOf(c.before));
    for (const Store& store : c.stores) EXPECT_TRUE(file.Store(store.key, store.text));
    for (const std::string& key : c.gone) EXPECT_EQ(file.Load(key), std::nullopt) << key;
    for (const std::string& key : c.kept) EXPECT_NE(file.Load(key), std::nullopt) << key;
  }
}

// The new file is on the disk before it takes the old one's place, and the folder after it, so
// that a crash leaves the old file or the new one, never an empty one; when the flush or the
// rename fails, the old file stays and nothing is left beside it.
TEST(CharacteristicsFile, TheNewFileIsFlushedBeforeItIsRenamed) {
  struct Case {
    const char* failAt;
    bool stored;
    std::vector<std::string> steps;
  } const cases[] = {
      {"", true, {"write", "flush file", "rename characteristics", "flush folder"}},
      {"flush file", false, {"write", "flush file"}},  // not renamed unflushed
      {"rename characteristics", false, {"write", "flush file", "rename characteristics"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAt);
    TempFolder temp("characteristics");
    const CharacteristicsFile file(temp.string());
    ASSERT_TRUE(file.Store("/dev/ttyS0", "19200 NONE One"));
    const std::string old = FileContents(file.FilePath());

    RecordingReplaceSteps steps;
    steps.failAt = c.failAt;
    bool stored = false;
    {
      const ScopedFileReplaceSteps use(&steps);
      stored = file.Store("/dev/ttyS1", "2400 ODD Two");
    }
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(steps.log, c.steps);
    EXPECT_EQ(FileContents(file.FilePath()) == old, !c.stored);
    EXPECT_EQ(OthersBeside(temp.Path()), 0);
  }
}

}  // namespace
}  // namespace tarnwick::test
