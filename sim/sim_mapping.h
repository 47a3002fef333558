// SPDX-License-Identifier: MIT
// sim_mapping.h - the files TarnwickSim makes: the seralto/comN link and where it lives.
//
// Principles of operation
//   The serial library opens COMn through the symbolic link $XDG_CONFIG_HOME/seralto/comn.
//   TarnwickSim points such a link at its pseudo-terminal in one of two places:
//   - PrivateMapping: a fresh temporary folder (mkdtemp under $TMPDIR or /tmp) that becomes the
//     XDG_CONFIG_HOME of the one command TarnwickSim runs; the user's own mapping is never
//     touched. Everything in it is removed when the mapping is destroyed. The folder is
//     recorded in the runtime folder (run-PID.dir), so that when TarnwickSim is killed the
//     next TarnwickSim removes it.
//   - UserMapping: the user's own COM link, in the folder the serial library looks in
//     (ComLinkFolder of device_map.h: $XDG_CONFIG_HOME/seralto, by default ~/.config/seralto,
//     the home folder taken from the password database when HOME is unset), for serving until
//     Ctrl-C. It refuses to replace anything that is not its own: a link counts as its own
//     only when the runtime folder holds the record an earlier TarnwickSim left for it (pid
//     and target) and that TarnwickSim is gone: no running process named TarnwickSim has that
//     pid (the pid of a killed TarnwickSim is soon another program's). On destruction the link
//     is removed if it still points at the pseudo-terminal, and the record with it.
//   A TarnwickSim killed with SIGKILL removes nothing; CleanStaleSimFiles, called at start,
//   removes what such a TarnwickSim left: its control socket, its COM link (when it still
//   points where the record says) with the record, and the temporary folder of its run.
//   The runtime folder holds the records and the control sockets: $XDG_RUNTIME_DIR/tarnwicksim,
//   or /tmp/tarnwicksim-UID without XDG_RUNTIME_DIR; it must be a folder of this user that no
//   one else may enter (created so, refused otherwise).
//
// Index
//   SimRuntimeDir(&dir, &error)          the runtime folder, created when missing
//   PrivateMapping                       temporary config folder with seralto/comn
//   UserMapping                          the user's seralto/comn, owned for a while
//   IsRunningSimulator(pid)              whether pid is a running TarnwickSim
//   CleanStaleSimFiles(dir, running)     remove what ended TarnwickSims left behind
#pragma once

#include <functional>
#include <string>

namespace tarnwick {

bool SimRuntimeDir(std::string* dir, std::string* error);

bool IsRunningSimulator(long pid);

// Removes from the runtime folder (and the user's COM link folder, and the temporary folder)
// what was made by TarnwickSim processes for which running(pid) is false, or that had this
// process's pid.
void CleanStaleSimFiles(const std::string& runtimeDir,
                        const std::function<bool(long pid)>& running = IsRunningSimulator);

class PrivateMapping {
 public:
  PrivateMapping() = default;
  ~PrivateMapping();
  PrivateMapping(const PrivateMapping&) = delete;
  PrivateMapping& operator=(const PrivateMapping&) = delete;

  // Makes the folder and the link comn -> target, and records the folder in runtimeDir ("" for
  // none). False with *error set.
  bool Create(int com, const std::string& target, const std::string& runtimeDir,
              std::string* error);
  const std::string& ConfigDir() const { return dir_; }  // the XDG_CONFIG_HOME to hand on

 private:
  std::string dir_;
  std::string seralto_;
  std::string link_;
  std::string record_;
};

class UserMapping {
 public:
  UserMapping() = default;
  ~UserMapping();
  UserMapping(const UserMapping&) = delete;
  UserMapping& operator=(const UserMapping&) = delete;

  bool Create(int com, const std::string& target, const std::string& runtimeDir,
              std::string* error);
  const std::string& LinkPath() const { return link_; }

 private:
  std::string link_;
  std::string target_;
  std::string record_;
};

}  // namespace tarnwick
