// SPDX-License-Identifier: MIT
// TarnwickCL remembers where the adapter on a port answered: the repeated status is quick and
// prints the same, --forget makes the next one search from the start again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_run.h"
#include "file_contents.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

std::string CacheFile(const Sandbox& sandbox) {
  return FileContents(sandbox.CacheHome() + "/tarnwick/characteristics");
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

// After a program that changes the characteristics, the next status finds the adapter where
// it was left at once.
TEST(ConsoleMemory, ProgrammedCharacteristicsAreFoundAtOnce) {
  ScopedSandbox sandbox("memory");
  ASSERT_TRUE(sandbox.Ok());
  const ClRun atFirst = RunCl(SimAdapterConfig{}, {"--forget", "COM1", "status"});
  ASSERT_EQ(atFirst.status, 0);
  const ClRun program = RunCl(SimAdapterConfig{}, {"-l230400", "-ktwo", "COM1", "program"});
  ASSERT_EQ(program.status, 0) << program.out;
  EXPECT_NE(CacheFile(sandbox).find("\t230400 NONE Two\n"), std::string::npos)
      << CacheFile(sandbox);
  const ClRun status = RunCl({.baud = 230400, .stopBits = 2}, {"COM1", "status"});
  ASSERT_EQ(status.status, 0);
  EXPECT_LE(status.protocolMs * 10, atFirst.protocolMs * 12)
      << atFirst.protocolMs << " " << status.protocolMs;
}

// A cache folder that is not the user's own real folder is not used: one line says so, the
// run goes on as without a memory, and nothing is written where the folder leads.
TEST(ConsoleMemory, RefusedCacheFolderIsSkippedWithOneLine) {
  ScopedSandbox sandbox("memory");
  ASSERT_TRUE(sandbox.Ok());
  const ClRun plain = RunCl(SimAdapterConfig{}, {"COM1", "status"});
  ASSERT_EQ(plain.status, 0);
  std::filesystem::remove_all(sandbox.CacheHome() + "/tarnwick");
  const std::string target = sandbox.Root() + "/elsewhere";
  std::filesystem::create_directories(target);
  std::filesystem::create_directory_symlink(target, sandbox.CacheHome() + "/tarnwick");

  const ClRun run = RunCl(SimAdapterConfig{}, {"COM1", "status"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err, "TarnwickCL: the characteristics memory is skipped: " + sandbox.CacheHome() +
                         "/tarnwick is a symbolic link\n");
  EXPECT_TRUE(std::filesystem::is_empty(target));
}

}  // namespace
}  // namespace tarnwick::test
