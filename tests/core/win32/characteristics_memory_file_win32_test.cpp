// SPDX-License-Identifier: MIT
// The characteristics file on Windows: its folder in the user's local application data, used
// only when it is the user's own real folder, and held where it is while it is used.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "characteristics_memory_file.h"
#include "file_contents.h"
#include "file_store.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// An environment variable of the process set for the lifetime of the object.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t old[1024];
    const DWORD length = GetEnvironmentVariableW(name, old, 1024);
    if (length > 0 && length < 1024) old_ = std::wstring(old, length);
    SetEnvironmentVariableW(name, value);
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

TEST(CharacteristicsFileWin32, TheFolderIsInTheLocalApplicationData) {
  const ScopedVariable local(L"LOCALAPPDATA", L"C:\\Users\\operator\\AppData\\Local");
  EXPECT_EQ(CharacteristicsCacheFolder(), "C:\\Users\\operator\\AppData\\Local\\tarnwick");
}

// The memory's folder is used only when it is a real folder; a link (where the system lets a
// test make one) or a file is refused, and nothing is read or written where a link leads.
TEST(CharacteristicsFileWin32, OnlyARealFolderIsUsed) {
  const std::string entry = "# tarnwick characteristics 1\n\\\\.\\COM3\t9600 NONE One\n";
  struct Case {
    const char* name;
    bool link;
    bool file;
    const char* refusal;
  } const cases[] = {
      {"missing: made", false, false, ""},
      {"a file", false, true, " is no folder"},
      {"a symbolic link to a folder", true, false, " is a symbolic link or junction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp("characteristics");
    ASSERT_FALSE(temp.Path().empty());
    const fs::path folder = temp / "tarnwick";
    const fs::path elsewhere = temp / "elsewhere";
    fs::create_directory(elsewhere);
    WriteFileContents(elsewhere / "characteristics", entry);
    if (c.file) WriteFileContents(folder, entry);
    if (c.link) {
      CreateSymbolicLinkW(
          folder.wstring().c_str(), elsewhere.wstring().c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
      if (!fs::exists(fs::symlink_status(folder))) continue;  // links need a privilege here
    }
    const CharacteristicsFile file(folder.string());
    const bool used = std::string(c.refusal).empty();
    EXPECT_EQ(file.Load("\\\\.\\COM3"), std::nullopt);
    std::string refusal;
    EXPECT_EQ(file.Store("\\\\.\\COM4", "2400 ODD Two", &refusal), used);
    EXPECT_EQ(refusal, used ? "" : folder.string() + c.refusal);
    if (used) {
      EXPECT_EQ(file.Load("\\\\.\\COM4"), "2400 ODD Two");
    }
    EXPECT_EQ(FileContents(elsewhere / "characteristics"), entry);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  }
}

// While the memory works in its folder, nobody can move the folder away (and put another in
// its place): the folder is held without delete sharing.
TEST(CharacteristicsFileWin32, AFolderOfTheUsersOwnStaysWhereItIsWhileHeld) {
  TempFolder temp("characteristics");
  ASSERT_FALSE(temp.Path().empty());
  const fs::path folder = temp / "tarnwick";
  const fs::path moved = temp / "moved";
  std::string refusal;
  {
    const StoreFolder held = StoreFolder::OpenOwn(folder.string(), true, &refusal);
    ASSERT_TRUE(held.IsOpen()) << refusal;
    EXPECT_FALSE(MoveFileW(folder.wstring().c_str(), moved.wstring().c_str()));
    EXPECT_TRUE(fs::is_directory(folder));
  }
  EXPECT_TRUE(MoveFileW(folder.wstring().c_str(), moved.wstring().c_str()));
}

}  // namespace
}  // namespace tarnwick::test
