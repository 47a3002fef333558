// SPDX-License-Identifier: MIT
// Four TarnwickCL runs at once, each against its own simulated adapter on its own port, in
// one user's folders: none disturbs another, each JSON object names its own adapter, and the
// characteristics memory they share holds all four devices. A second round, which starts
// where the first found the adapters, succeeds too.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_contents.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

using Json = nlohmann::json;

struct Adapter {
  const char* baud;
  const char* name;
  const char* address;
};

const Adapter kAdapters[] = {
    {"19200", "Bench01", "00126F00CC01"},
    {"9600", "Bench02", "00126F00CC02"},
    {"38400", "Bench03", "00126F00CC03"},
    {"57600", "Bench04", "00126F00CC04"},
};

// The line of the output that holds the JSON object.
std::string JsonLine(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("{")) return line;
  }
  return "";
}

TEST(ManyAdapters, FourRunsAtOnceAllSucceed) {
  Sandbox sandbox("many");
  ASSERT_TRUE(sandbox.Ok());
  ChildOptions options;
  options.environment = sandbox.Environment();
  options.timeoutSeconds = 90;

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<ChildProcess>> runs;
    for (int i = 0; i < 4; ++i) {
      const Adapter& a = kAdapters[i];
      const std::string com = "COM" + std::to_string(i + 1);
      const std::string config =
          std::string("baud=") + a.baud + ",name=" + a.name + ",address=" + a.address;
      runs.push_back(std::make_unique<ChildProcess>(
          std::vector<std::string>{ProgramPath("TarnwickSim"), "--adapter", config, com, "--",
                                   ProgramPath("TarnwickCL"), "--json", com, "status"},
          options));
      ASSERT_TRUE(runs.back()->Started());
    }
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(kAdapters[i].name);
      const ChildResult& r = runs[i]->Finish(90);
      ASSERT_EQ(r.exitStatus, 0) << r.output;
      const std::string line = JsonLine(r.standardOutput);
      ASSERT_FALSE(line.empty()) << r.standardOutput;
      const Json doc = Json::parse(line);
      EXPECT_EQ(doc["port"]["word"], "COM" + std::to_string(i + 1));
      EXPECT_EQ(doc["characteristics"]["baudrate"], kAdapters[i].baud);
      EXPECT_EQ(doc["settings"]["Local Device Name"]["value"], kAdapters[i].name);
      EXPECT_EQ(doc["settings"]["Bluetooth Address(Local)"]["value"], kAdapters[i].address);
      EXPECT_EQ(doc["result"]["exitStatus"], 0);
      // The lines a person reads went to standard error.
      EXPECT_NE(r.standardError.find("Connected at: Baudrate:" + std::string(kAdapters[i].baud)),
                std::string::npos)
          << r.standardError;
    }
  }

  const std::string memory = FileContents(sandbox.CacheHome() + "/tarnwick/characteristics");
  for (const Adapter& a : kAdapters) {
    EXPECT_NE(memory.find(std::string("\t") + a.baud + " NONE One\n"), std::string::npos) << memory;
  }
}

}  // namespace
}  // namespace tarnwick::test
