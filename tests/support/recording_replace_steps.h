// SPDX-License-Identifier: MIT
// recording_replace_steps.h - the steps of a file replacement recorded, and one of them failed,
// for a test of what a replacement does in order and what a failed step leaves.
//
//   RecordingReplaceSteps steps;
//   steps.failAt = "rename data.ini";        // "" fails none
//   steps.failErrno = EXDEV;                 // the reason the failed step leaves (0: none)
//   const ScopedFileReplaceSteps use(&steps);
//   ReplaceFile(...);
//   steps.log == {"write", "flush file", "rename data.ini"}
//
// The steps are "write", "flush file", "rename <name the new file takes>" and "flush folder";
// each does its real work unless it is the one that fails.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "file_store.h"

namespace tarnwick::test {

class RecordingReplaceSteps final : public FileReplaceSteps {
 public:
  bool Write(int fd, std::string_view bytes) override {
    return Step("write") && FileReplaceSteps::Write(fd, bytes);
  }
  bool FlushFile(int fd) override { return Step("flush file") && FileReplaceSteps::FlushFile(fd); }
  bool Rename(const StoreFolder& folder, const std::string& from, const std::string& to) override {
    return Step("rename " + to) && FileReplaceSteps::Rename(folder, from, to);
  }
  void FlushFolder(const StoreFolder& folder) override {
    Step("flush folder");
    FileReplaceSteps::FlushFolder(folder);
  }

  std::vector<std::string> log;
  std::string failAt;
  int failErrno = 0;

 private:
  bool Step(const std::string& name) {
    log.push_back(name);
    if (name != failAt) return true;
    if (failErrno != 0) errno = failErrno;
    return false;
  }
};

}  // namespace tarnwick::test
