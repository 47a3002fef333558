// SPDX-License-Identifier: MIT
// Replacing a file: the order of its steps through the seam, and what a failed step leaves.
#include "file_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace tarnwick::test {
namespace {

// Records the steps and fails the one named in failAt.
class RecordingSteps final : public FileReplaceSteps {
 public:
  // Each override logs its step first and calls the base only when the step is not failAt; &&
  // short-circuits, so a failed step does nothing real.
  bool Write(int fd, std::string_view bytes) override {
    return Step("write") && FileReplaceSteps::Write(fd, bytes);
  }
  bool FlushFile(int fd) override { return Step("flush file") && FileReplaceSteps::FlushFile(fd); }
  bool Rename(const std::string& from, const std::string& to) override {
    return Step("rename") && FileReplaceSteps::Rename(from, to);
  }
  // FlushFolder returns void, so it only logs and cannot be made to fail, which is why no case
  // below fails at "flush folder".
  void FlushFolder(const std::string& folder) override {
    Step("flush folder");
    FileReplaceSteps::FlushFolder(folder);
  }
  std::vector<std::string> log;
  std::string failAt;

 private:
  // Returns false only for the name in failAt; an empty failAt matches no step, so every step
  // passes.
  bool Step(const std::string& name) {
    log.push_back(name);
    return name != failAt;
  }
};

// Returns the whole file as bytes.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A wait that never calls the attempt and reports failure; the successful case below still
// replaces with it, so nothing in these tests needs to wait.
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
      {"", true, {"write", "flush file", "rename", "flush folder"}},
      {"write", false, {"write"}},
      {"flush file", false, {"write", "flush file"}},
      {"rename", false, {"write", "flush file", "rename"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAt);
    // "old" is rewritten on each pass because the success case replaced it.
    std::ofstream(path) << "old";
    RecordingSteps steps;
    steps.failAt = c.failAt;
    // The recording steps are installed for this pass only and leave when the loop body ends.
    const ScopedFileReplaceSteps use(&steps);
    EXPECT_EQ(ReplaceFile(path, "new", NoWait), c.replaced);
    EXPECT_EQ(steps.log, c.steps);
    EXPECT_EQ(Contents(path), c.replaced ? "new" : "old");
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
  // A 10000-byte file under a 5000-byte bound still reads as kRead and returns only the first 5000
  // bytes.
  EXPECT_EQ(ReadFileShared(path, 5000, NoWait, &contents), FileReadResult::kRead);
  EXPECT_EQ(contents.size(), 5000u);
  // A folder cannot be opened as a file, and a missing file gives the same result.
  EXPECT_EQ(ReadFileShared(folder.string(), 5000, NoWait, &contents), FileReadResult::kCannotOpen);
  EXPECT_EQ(ReadFileShared(path + ".missing", 5000, NoWait, &contents),
            FileReadResult::kCannotOpen);
}

}  // namespace
}  // namespace tarnwick::test
