// SPDX-License-Identifier: MIT
// TarnwickCL reset answered by a script through a pipe, the answer written before the prompt
// shows: an empty line resets, c cancels.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

TEST(PipedAnswers, ResetAnsweredAheadThroughAPipe) {
  struct Case {
    const char* script;  // what printf writes into the pipe
    int exitStatus;
    bool reset;
  };
  const Case cases[] = {{"\\n", 0, true}, {"c\\n", 9, false}, {"x\\nC\\n\\n", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Sandbox sandbox("piped");
    ASSERT_TRUE(sandbox.Ok());
    ChildOptions options;
    options.environment = sandbox.Environment();
    options.timeoutSeconds = 60;
    const std::string script =
        std::string("printf '") + c.script + "' | " + ProgramPath("TarnwickCL") + " COM1 reset";
    const ChildResult r = RunChild({ProgramPath("TarnwickSim"), "--adapter", "baud=38400", "COM1",
                                    "--", "/bin/sh", "-c", script},
                                   options);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.output;
    EXPECT_EQ(r.standardOutput.find("Device Resetted\n") != std::string::npos, c.reset) << r.output;
  }
}

}  // namespace
}  // namespace tarnwick::test
