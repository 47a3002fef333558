// SPDX-License-Identifier: MIT
// sandbox.h - throw-away user folders for a test, so that no test touches the real ones.
//
// One TempFolder (temp_folder.h) holds everything a program of this project looks at:
//   <root>                 the home folder (HOME)
//   <root>/.config         the configuration folder (XDG_CONFIG_HOME)
//   <root>/.config/seralto the COM links (seralto/comN -> device)
//   <root>/.cache          the cache folder (XDG_CACHE_HOME): remembered characteristics
//   <root>/Documents       the documents folder (made by the first MultiPair.ini access)
//   <root>/run             the runtime folder (XDG_RUNTIME_DIR), private to this user
//   <root>/tmp             the temporary folder (TMPDIR)
// XDG_DOCUMENTS_DIR is removed, so the documents folder is <root>/Documents.
//
//   Sandbox          the folders, and Environment() to hand to a child process
//   ScopedSandbox    the same, with HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DOCUMENTS_DIR
//                    changed in this process for its lifetime (ScopedEnvironment)
#pragma once

#include <map>
#include <optional>
#include <string>

#include "scoped_environment.h"
#include "temp_folder.h"

namespace tarnwick::test {

class Sandbox {
 public:
  explicit Sandbox(const std::string& name = "sandbox");
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  bool Ok() const { return ok_; }
  std::string Root() const { return folder_.string(); }
  std::string ConfigHome() const { return Root() + "/.config"; }
  std::string LinkFolder() const { return ConfigHome() + "/seralto"; }
  std::string CacheHome() const { return Root() + "/.cache"; }
  std::string Documents() const { return Root() + "/Documents"; }
  std::string Runtime() const { return Root() + "/run"; }
  std::string Temporary() const { return Root() + "/tmp"; }
  std::string FilePath() const { return Documents() + "/MultiPair.ini"; }

  // The variables that point a program at the sandbox.
  std::map<std::string, std::optional<std::string>> Environment() const;

  // Makes COMcom the device at target (a symbolic link seralto/comN); false on failure.
  bool LinkCom(int com, const std::string& target) const;
  // Writes bytes as MultiPair.ini (creating the documents folder).
  void WriteFile(const std::string& bytes) const;
  // The bytes of MultiPair.ini; nullopt when it does not exist.
  std::optional<std::string> ReadFile() const;

 private:
  TempFolder folder_;
  bool ok_ = false;
};

class ScopedSandbox : public Sandbox {
 public:
  explicit ScopedSandbox(const std::string& name = "sandbox");

 private:
  ScopedEnvironment environment_;
};

}  // namespace tarnwick::test
