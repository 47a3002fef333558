// SPDX-License-Identifier: MIT
// core_fixture.h - the protocol core in a test: virtual clock, simulated adapters on COM1,
// a capturing front end and a scripted operator.
//
// Construction installs a fresh VirtualClock, makes a new session whose front end is the
// capturing one and whose operator is the scripted one, builds a world with the given adapters
// (the first plugged in) served as COM1, and opens COM1 as the session's port. The destructor
// closes the port and undoes everything in reverse order.
//
//   CoreFixture f({.baud = 9600});
//   EXPECT_EQ(ConnectToAdapter(f.session), LINK_OK);
//   EXPECT_THAT(f.output.Lines(), Contains("Connecting to device"));
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adapter_session.h"
#include "front_end.h"
#include "process_clock.h"
#include "scripted_operator.h"
#include "sim_port.h"
#include "sim_world.h"

namespace tarnwick::test {

// Records everything the core writes, in order.
class CapturingFrontEnd final : public FrontEnd {
 public:
  struct Entry {
    std::string text;
    bool raw;
  };
  void Output(const char* text, bool raw) override { entries_.push_back({text, raw}); }
  void PumpMessages() override { ++pumps_; }
  void ShowRemoteAddress(const char* address) override { addresses_.emplace_back(address); }

  const std::vector<Entry>& Entries() const { return entries_; }
  // The lines (not the raw texts), in order.
  std::vector<std::string> Lines() const;
  // The raw texts alone, in order.
  std::vector<std::string> RawTexts() const;
  // Everything as the console writes it: each line followed by "\r\n", raw text unchanged.
  std::string Transcript() const;
  // ShowRemoteAddress calls, in order.
  const std::vector<std::string>& RemoteAddresses() const { return addresses_; }
  long Pumps() const { return pumps_; }
  void Clear() {
    entries_.clear();
    addresses_.clear();
  }

 private:
  std::vector<Entry> entries_;
  std::vector<std::string> addresses_;
  long pumps_ = 0;
};

// A front end that sets the session's abort flag at its n-th PumpMessages call.
class AbortAtPump final : public FrontEnd {
 public:
  AbortAtPump(AdapterSession& session, long n) : session_(session), n_(n) {}
  void Output(const char* text, bool raw) override {
    if (!raw) lines.emplace_back(text);
  }
  void PumpMessages() override;
  std::vector<std::string> lines;

 private:
  AdapterSession& session_;
  long n_;
  long pumps_ = 0;
};

// A test of the core's records alone, without a port: every case starts from a new session
// with the core's output captured.
class CoreRecordsTest : public ::testing::Test {
 protected:
  CapturingFrontEnd output;
  AdapterSession session{&output};
};

class CoreFixture {
 public:
  explicit CoreFixture(std::initializer_list<SimAdapterConfig> adapters = {SimAdapterConfig{}},
                       bool openPort = true);
  explicit CoreFixture(const SimAdapterConfig& adapter, bool openPort = true)
      : CoreFixture({adapter}, openPort) {}
  ~CoreFixture();
  CoreFixture(const CoreFixture&) = delete;
  CoreFixture& operator=(const CoreFixture&) = delete;

  SimAdapter& Adapter(std::size_t index = 0) { return world.Adapter(index); }
  // The command lines adapter index received (without their carriage returns).
  std::vector<std::string> Commands(std::size_t index = 0) { return Adapter(index).Commands(); }
  int64_t Now() { return clock.NowMs(); }
  // From now on COM1's carrier refuses line settings at this baud rate (EINVAL), as a port
  // whose hardware cannot run at it; the port is reopened.
  void RefuseBaud(int baud);

  VirtualClock clock;

 private:
  ScopedClock useClock_;

 public:
  CapturingFrontEnd output;
  ScriptedOperator op;
  AdapterSession session{&output, &op};
  SimWorld world;

 private:
  SimPortServer server_;
  std::optional<ScopedPortOpener> refusing_;  // RefuseBaud's opener while it is installed

 public:
  int port = -1;  // the open COM1, or -1; the session's port
};

// A master adapter with a fixed remote slave, at the given serial characteristics.
SimAdapterConfig LinkedMaster(const char* address, const char* slave, int baud = 19200,
                              int parity = 0, int stopBits = 1);

// Links the plugged master of f to its remote slave, talking at the master's characteristics,
// and checks that it went to data mode; then leaves the PC port at 1200 baud with the given
// parity and stop-bit numbers (the operation under test must set it), and clears the adapter's
// log and the captured output.
void LinkMaster(CoreFixture& f, int parityAfter, int stopBitsAfter);

}  // namespace tarnwick::test
