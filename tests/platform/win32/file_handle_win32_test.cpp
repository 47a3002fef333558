// SPDX-License-Identifier: MIT
// The Windows file primitives of the MultiPair.ini store, in a temporary folder: creating,
// whole-file locks between handles, durable writes, atomic replacement, folder trees, and the
// Documents folder.
#include "win32/file_handle_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "win32/documents_folder_win32.h"

namespace tarnwick::test {
namespace {

// A fresh folder under the system's temporary folder, removed with its files at the end.
class TempFolder {
 public:
  // The process id and tick count in the name keep folders apart between test processes and
  // between runs.
  TempFolder() {
    char base[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, base);
    path_ = std::string(base) + "tarnwick-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount64());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() { RemoveTree(path_); }
  // Joins with a backslash and does not check that the name stays inside the folder.
  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  const std::string& Path() const { return path_; }

 private:
  // Removes depth first. A directory is emptied entry by entry, skipping "." and "..", and then
  // removed. Anything else, including a path that does not exist, goes to DeleteFileA.
  static void RemoveTree(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      WIN32_FIND_DATAA entry;
      HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          const std::string name = entry.cFileName;
          if (name != "." && name != "..") RemoveTree(path + "\\" + name);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
      }
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  }
  std::string path_;
};

// Returns the contents, or a marker that cannot match any expected text, so a failure shows in the
// assertion message. The marker is "<error N>" with the open's error code, or "<read failed>" when
// Read returned a negative value.
std::string ReadAll(const std::string& path) {
  int error = 0;
  auto file = FileHandle::OpenForReading(path, &error);
  if (!file) return "<error " + std::to_string(error) + ">";
  std::string text;
  char buffer[7];  // small, so that reads take several rounds
  long got = 0;
  while ((got = file->Read(buffer, sizeof buffer)) > 0) text.append(buffer, buffer + got);
  return got < 0 ? "<read failed>" : text;
}

// A failing ASSERT here leaves only this helper, not the calling test. Flush runs before the
// handle is dropped, so the contents are written before a later read.
void WriteNew(const std::string& path, const std::string& text) {
  int error = 0;
  auto file = FileHandle::CreateNew(path, &error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(file->WriteAll(text.data(), text.size()));
  ASSERT_TRUE(file->Flush());
}

// Failures come back as errno values: EEXIST for a name that is taken, ENOENT for a missing file
// and EISDIR for a folder.
TEST(StoreFileWin32, CreateNewRefusesAnExistingFileAndOpenRefusesWhatIsNone) {
  TempFolder folder;
  WriteNew(folder.File("MultiPair.ini"), "Slave01\r\n");
  int error = 0;
  EXPECT_FALSE(FileHandle::CreateNew(folder.File("MultiPair.ini"), &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_FALSE(FileHandle::OpenForReading(folder.File("missing.ini"), &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(FileHandle::OpenForReading(folder.Path(), &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_FALSE(FileHandle::OpenForReading("NUL", &error));  // a device is no store file
  EXPECT_EQ(ReadAll(folder.File("MultiPair.ini")), "Slave01\r\n");
}

// TryLock(false) takes a shared lock and TryLock(true) an exclusive one, whatever mode the handle
// was opened in. kHeld means a conflicting lock is held by another handle. The writer waits until
// both readers have let go, one by Close and one by destruction. After that, even a new reader is
// refused.
TEST(StoreFileWin32, ReadersShareTheLockAndAWriterWaitsForThem) {
  TempFolder folder;
  const std::string path = folder.File("MultiPair.ini");
  WriteNew(path, "x");
  int error = 0;
  auto reader1 = FileHandle::OpenForReading(path, &error);
  auto reader2 = FileHandle::OpenForReading(path, &error);
  auto writer = FileHandle::OpenForReading(path, &error);
  ASSERT_TRUE(reader1 && reader2 && writer);
  EXPECT_EQ(reader1->TryLock(false), FileHandle::Lock::kTaken);
  EXPECT_EQ(reader2->TryLock(false), FileHandle::Lock::kTaken);
  EXPECT_EQ(writer->TryLock(true), FileHandle::Lock::kHeld);
  reader1->Close();
  EXPECT_EQ(writer->TryLock(true), FileHandle::Lock::kHeld);
  reader2.reset();  // the destructor unlocks as well
  EXPECT_EQ(writer->TryLock(true), FileHandle::Lock::kTaken);
  auto late = FileHandle::OpenForReading(path, &error);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->TryLock(false), FileHandle::Lock::kHeld);
}

// After the replacement, the source name is gone and the target holds the new text. A missing
// target is fine. A missing source gives ENOENT and leaves the target untouched. RemoveFile gives
// 0 the first time and ENOENT the second time.
TEST(StoreFileWin32, ReplaceAtomicallyPutsTheNewVersionInPlace) {
  TempFolder folder;
  const std::string path = folder.File("MultiPair.ini");
  WriteNew(path, "old\r\n");
  WriteNew(folder.File("MultiPair.ini.new"), "new\r\n");
  EXPECT_EQ(ReplaceAtomically(folder.File("MultiPair.ini.new"), path), 0);
  EXPECT_EQ(ReadAll(path), "new\r\n");
  EXPECT_EQ(GetFileAttributesA(folder.File("MultiPair.ini.new").c_str()), INVALID_FILE_ATTRIBUTES);
  // Into a place where there was no file yet, too.
  WriteNew(folder.File("first.new"), "first");
  EXPECT_EQ(ReplaceAtomically(folder.File("first.new"), folder.File("first.ini")), 0);
  EXPECT_EQ(ReadAll(folder.File("first.ini")), "first");
  EXPECT_EQ(ReplaceAtomically(folder.File("gone.new"), path), ENOENT);
  EXPECT_EQ(ReadAll(path), "new\r\n");
  WriteNew(folder.File("unwanted.new"), "-");
  EXPECT_EQ(RemoveFile(folder.File("unwanted.new")), 0);
  EXPECT_EQ(RemoveFile(folder.File("unwanted.new")), ENOENT);
}

// Both slash and backslash separate parts, and making a tree that already exists succeeds. A file
// anywhere on the path, or at the path itself, gives ENOTDIR, and an empty path gives ENOENT.
TEST(DocumentsFolderWin32, FolderTreesAreMadeAndFilesInTheWayNamed) {
  TempFolder folder;
  const std::string deep = folder.File("a\\b/c");
  EXPECT_EQ(CreateFolderTree(deep), 0);
  EXPECT_EQ(CreateFolderTree(deep), 0);  // already there
  const DWORD attributes = GetFileAttributesA(deep.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  WriteNew(folder.File("file"), "");
  EXPECT_EQ(CreateFolderTree(folder.File("file\\below")), ENOTDIR);
  EXPECT_EQ(CreateFolderTree(folder.File("file")), ENOTDIR);
  EXPECT_EQ(CreateFolderTree(""), ENOENT);
}

// The folder must be a path of at least 3 characters with a drive colon at index 1, and it must
// exist as a directory. The size check comes first, so index 1 is always valid.
TEST(DocumentsFolderWin32, TheKnownDocumentsFolderExists) {
  std::string documents;
  ASSERT_EQ(WindowsDocumentsFolder(&documents), 0);
  ASSERT_GE(documents.size(), 3u);
  EXPECT_EQ(documents[1], ':') << documents;
  const DWORD attributes = GetFileAttributesA(documents.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << documents;
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << documents;
}

}  // namespace
}  // namespace tarnwick::test
