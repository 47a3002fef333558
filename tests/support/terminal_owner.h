// SPDX-License-Identifier: MIT
// terminal_owner.h - a pseudo-terminal that a running process uses as its controlling
// terminal, as a shell uses the terminal it runs on.
//
// The owner is /bin/sleep (process name "sleep"), started in its own session with the slave
// side as its controlling terminal; it is killed with the TerminalOwner. Ready() waits until
// it runs on the terminal, so the test never looks before the terminal is owned.
#pragma once

#include <memory>
#include <string>

#include "child_process.h"
#include "pty_pair.h"

namespace tarnwick::test {

class TerminalOwner {
 public:
  TerminalOwner() {
    if (!pair_.Ok()) return;
    ChildOptions options;
    options.terminal = &pair_;
    options.timeoutSeconds = 120;
    owner_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "echo owned; exec sleep 120"}, options);
    ready_ = owner_->Started() && owner_->WaitFor("owned", 10);
  }

  bool Ready() const { return ready_; }
  PtyPair& Pair() { return pair_; }
  const std::string& SlavePath() const { return pair_.SlavePath(); }
  long Pid() const { return owner_ ? static_cast<long>(owner_->Pid()) : -1; }

 private:
  PtyPair pair_;
  std::unique_ptr<ChildProcess> owner_;
  bool ready_ = false;
};

}  // namespace tarnwick::test
