// SPDX-License-Identifier: MIT
// piped_standard_input.h - standard input replaced by a pipe the test writes into, for the
// scope's lifetime.
//
//   PipedStandardInput input;
//   write(input.WriteFd(), "y\n", 2);   // what the program under test reads next
//
// The test program may have been started with its standard input closed (`<&-`): the pipe's
// reading end may then be descriptor 0 already, and at the end standard input is closed again.
#pragma once

#include <unistd.h>

#include "saved_standard_streams.h"

namespace tarnwick::test {

class PipedStandardInput {
 public:
  PipedStandardInput() {
    int fds[2];
    if (pipe(fds) != 0) return;
    if (fds[0] != STDIN_FILENO) {
      dup2(fds[0], STDIN_FILENO);
      close(fds[0]);
    }
    writeFd_ = fds[1];
  }
  PipedStandardInput(const PipedStandardInput&) = delete;
  PipedStandardInput& operator=(const PipedStandardInput&) = delete;

  int WriteFd() const { return writeFd_; }

 private:
  SavedDescriptor saved_{STDIN_FILENO};  // put back at the end
  int writeFd_ = -1;
};

}  // namespace tarnwick::test
