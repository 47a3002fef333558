// SPDX-License-Identifier: MIT
// TarnwickCL remembers where the adapter on a port answered: the repeated status is quick and
// prints the same, --forget makes the next one search from the start again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console_run.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

std::string CacheFile(const Sandbox& sandbox) {
  std::ifstream in(sandbox.CacheHome() + "/tarnwick/characteristics", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ConsoleMemory, RepeatedStatusIsQuickUntilForgotten) {
  ScopedSandbox sandbox("memory");
  ASSERT_TRUE(sandbox.Ok());
  const SimAdapterConfig adapter{.baud = 230400, .parity = 2, .stopBits = 2};
  const ClRun first = RunCl(adapter, {"COM1", "status"});
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_NE(CacheFile(sandbox).find("\t230400 EVEN Two\n"), std::string::npos)
      << CacheFile(sandbox);

  const ClRun repeat = RunCl(adapter, {"COM1", "status"});
  ASSERT_EQ(repeat.status, 0);
  EXPECT_EQ(Listing(repeat.out), Listing(first.out));  // the same lines
  EXPECT_LT(repeat.protocolMs * 3, first.protocolMs)
      << first.protocolMs << " " << repeat.protocolMs;

  const ClRun forget = RunCl(adapter, {"--forget", "COM1"});
  EXPECT_EQ(forget.status, 0);
  EXPECT_EQ(CacheFile(sandbox).find("230400"), std::string::npos) << CacheFile(sandbox);
  const ClRun again = RunCl(adapter, {"COM1", "status"});
  EXPECT_EQ(again.out, first.out);  // the whole search again
  EXPECT_EQ(again.protocolMs, first.protocolMs);
}

}  // namespace
}  // namespace tarnwick::test
