// SPDX-License-Identifier: MIT
#include "core_fixture.h"

#include <cerrno>
#include <memory>

#include "adapter_settings.h"
#include "command_exchange.h"
#include "multipair_store.h"
#include "port_backend.h"
#include "seralto.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

// A carrier that cannot run at one baud rate and otherwise is the simulated cable.
class RefusingBackend final : public PortBackend {
 public:
  // Takes ownership of the wrapped backend, which is destroyed with this one.
  RefusingBackend(std::unique_ptr<PortBackend> inner, int refusedBaud)
      : inner_(std::move(inner)), refusedBaud_(refusedBaud) {}
  int Configure(const LineSettings& settings) override {
    // Only configuration at the refused rate fails, and the wrapped backend never sees it. With
    // refusedBaud_ 9600, a 9600 request returns EINVAL and a 19200 request returns whatever the
    // wrapped backend's Configure returns.
    return settings.baud == refusedBaud_ ? EINVAL : inner_->Configure(settings);
  }
  // Reads, writes, discards and waits are forwarded unchanged, so the port behaves like the plain
  // simulated cable at every other rate.
  long Write(const unsigned char* data, std::size_t n) override { return inner_->Write(data, n); }
  long Read(unsigned char* data, std::size_t n) override { return inner_->Read(data, n); }
  void DiscardInput() override { inner_->DiscardInput(); }
  void DiscardOutput() override { inner_->DiscardOutput(); }
  void WaitInput(int ms) override { inner_->WaitInput(ms); }

 private:
  std::unique_ptr<PortBackend> inner_;
  int refusedBaud_;
};

}  // namespace

// Keeps insertion order and drops raw entries, so a raw text written between two lines does not
// appear here.
std::vector<std::string> CapturingFrontEnd::Lines() const {
  std::vector<std::string> lines;
  for (const Entry& entry : entries_) {
    if (!entry.raw) lines.push_back(entry.text);
  }
  return lines;
}

std::vector<std::string> CapturingFrontEnd::RawTexts() const {
  std::vector<std::string> texts;
  for (const Entry& entry : entries_) {
    if (entry.raw) texts.push_back(entry.text);
  }
  return texts;
}

// For entries {"OK", line}, {"> ", raw} and {"A", line}, the result is "OK\r\n> A\r\n".
std::string CapturingFrontEnd::Transcript() const {
  std::string all;
  for (const Entry& entry : entries_) {
    all += entry.text;
    if (!entry.raw) all += "\r\n";
  }
  return all;
}

// The initializers follow the declaration order, so the clock is installed before the world and
// server are built.
CoreFixture::CoreFixture(std::initializer_list<SimAdapterConfig> adapters, bool openPort)
    : useClock_(clock), world(adapters), server_(world, 1) {
  // The operator gets the address of the session's abort flag, so both share the same flag.
  op.RaiseOnCancel(&session.link.abortRequested);
  // With openPort false, port stays -1 and the session is given -1 as well.
  if (openPort) port = PortOpen(1, 1024, 1024);
  session.port = port;
}

void CoreFixture::RefuseBaud(int baud) {
  // The current port is closed first, because the reopen below attaches a fresh cable to the
  // world.
  if (port >= 0) PortClose(port);
  SimWorld* simWorld = &world;
  PortOpener opener = [simWorld, baud](int com, int* error) -> std::unique_ptr<PortBackend> {
    // The opener serves COM1 only; any other number fails with ENOENT.
    if (com != 1) {
      *error = ENOENT;
      return nullptr;
    }
    auto cable = std::make_unique<SimPortBackend>(*simWorld);
    // If the world refuses the cable, it is killed before EBUSY is reported, so no half-attached
    // cable remains.
    if (!simWorld->AttachPort(cable.get())) {
      cable->Kill();
      *error = EBUSY;
      return nullptr;
    }
    return std::make_unique<RefusingBackend>(std::move(cable), baud);
  };
  // Any opener from an earlier RefuseBaud is dropped before the new one is installed.
  refusing_.reset();
  refusing_.emplace(std::move(opener));
  port = PortOpen(1, 1024, 1024);
  // The reopened port may get another number, so the session is updated to match.
  session.port = port;
}

CoreFixture::~CoreFixture() {
  // The port is closed before the opener is reset. The world is destroyed after this body runs, so
  // the cable referring to it is released while the world still exists.
  if (port >= 0) PortClose(port);
  refusing_.reset();
}

SimAdapterConfig LinkedMaster(const char* address, const char* slave, int baud, int parity,
                              int stopBits) {
  return SimAdapterConfig{.baud = baud,
                          .parity = parity,
                          .stopBits = stopBits,
                          .role = SimRole::kMaster,
                          .address = address,
                          .remoteAddress = slave};
}

void LinkMaster(CoreFixture& f, int parityAfter, int stopBitsAfter) {
  const LineSettings line = f.Adapter().Line();
  ASSERT_EQ(
      PortConfigure(f.port, PortBaudCode(f.port, line.baud), line.parity, 3, line.stopBits - 1, 4),
      0);
  // On failure, each ASSERT_EQ returns from this function at once, so later steps run only after
  // every earlier one succeeded.
  ASSERT_EQ(SendCommand(f.session, "A"), LINK_OK);
  ASSERT_EQ(PortWaitFor(f.port, 10000, "CONNECT"), 0);
  ASSERT_EQ(f.Adapter().Mode(), SimMode::kData);
  // The port is left at 1200 baud so that a test only passes if the operation under test sets the
  // line itself.
  ASSERT_EQ(PortConfigure(f.port, PortBaudCode(f.port, 1200), parityAfter, 3, stopBitsAfter, 4), 0);
  f.Adapter().ClearLog();
  f.output.Clear();
}

void AbortAtPump::PumpMessages() {
  // The count starts at 1 and is compared for equality, so with n_ 3 the flag is set on the third
  // call only. An n_ of 0 or less never sets it.
  if (++pumps_ == n_) session_.link.abortRequested = 1;
}

}  // namespace tarnwick::test
