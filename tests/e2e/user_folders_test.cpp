// SPDX-License-Identifier: MIT
// With HOME unset, TarnwickSim and TarnwickCL take the home folder from the password database
// and agree: the COM link that TarnwickSim makes in serve mode is the one TarnwickCL opens,
// and MultiPair.ini is found in the Documents folder of that home.
//
// The run happens in a private mount namespace in which a sandbox is mounted over this user's
// home folder, so the real one is never touched. Making one needs privileges (root); without
// them the test is skipped.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

// In a forked child: a private mount namespace with the sandbox over home; false if refused.
bool MountOverHome(const std::string& sandbox, const std::string& home) {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(sandbox.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Runs fn in a forked child; its exit status (-1 when it did not exit).
template <typename Fn>
int InChild(Fn fn) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The scenario, in the namespace: 0 when TarnwickCL connected through TarnwickSim's link.
int ConnectWithHomeUnset(const Sandbox& sandbox, const std::string& home) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) unsetenv(name);
  setenv("XDG_RUNTIME_DIR", sandbox.Runtime().c_str(), 1);
  setenv("TMPDIR", sandbox.Temporary().c_str(), 1);
  sandbox.WriteFile("Slave01\r\n00126F00AA01\r\n19200\r\nNONE\r\nOne\r\n");

  ChildOptions simOptions;
  simOptions.keepInputOpen = true;
  ChildProcess sim({ProgramPath("TarnwickSim"), "--adapter", "role=master,address=00126F00AA00",
                    "--adapter", "address=00126F00AA01", "COM1"},
                   simOptions);
  if (!sim.WaitFor("Stop with Ctrl-C.", 10)) {
    std::fprintf(stderr, "TarnwickSim did not serve:\n%s\n", sim.Output().c_str());
    return 2;
  }
  ChildOptions clOptions;
  clOptions.timeoutSeconds = 60;
  const ChildResult cl =
      RunChild({ProgramPath("TarnwickCL"), "COM1", "connect", "Slave01"}, clOptions);
  kill(sim.Pid(), SIGINT);
  const ChildResult& served = sim.Finish(10);
  if (cl.exitStatus != 0 || cl.standardOutput.find("Device Connected\n") == std::string::npos) {
    std::fprintf(stderr, "TarnwickCL:\n%s\nTarnwickSim:\n%s\n", cl.output.c_str(),
                 served.output.c_str());
    return 3;
  }
  // The link TarnwickSim made lay in the home of the password database, and is gone again.
  if (served.output.find("(" + home + "/.config/seralto/com1)") == std::string::npos ||
      std::filesystem::exists(sandbox.LinkFolder() + "/com1")) {
    std::fprintf(stderr, "TarnwickSim:\n%s\n", served.output.c_str());
    return 4;
  }
  return 0;
}

TEST(UserFolders, WithHomeUnsetTarnwickSimAndTarnwickClAgree) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string home = user->pw_dir;
  if (!std::filesystem::is_directory(home)) GTEST_SKIP() << "this user has no home folder";
  Sandbox sandbox("home");
  ASSERT_TRUE(sandbox.Ok());
  if (InChild([&] { return MountOverHome(sandbox.Root(), home) ? 0 : 1; }) != 0) {
    GTEST_SKIP() << "no private mount namespace here (needs root)";
  }
  const int result = InChild([&] {
    if (!MountOverHome(sandbox.Root(), home)) return 1;
    return ConnectWithHomeUnset(sandbox, home);
  });
  EXPECT_EQ(result, 0) << "2: TarnwickSim did not serve, 3: TarnwickCL did not connect, "
                          "4: the link was not in the password database's home";
}

}  // namespace
}  // namespace tarnwick::test
