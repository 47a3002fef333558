// SPDX-License-Identifier: MIT
// How an operation ended: the outcome its code tells, or the one named where it ends, and what
// decides over both (the device gone, a store failure, the operator's abort).
#include "operation_status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "core_fixture.h"
#include "link_establishment.h"
#include "programming.h"
#include "seralto.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

// Each case first lets something happen to a fresh fixture and then builds a status from a code
// alone or from an outcome named at the end. The cases fix which condition wins: a gone device
// over all the others, a store failure over an abort, an abort over a named no-adapter, and
// LINK_OK yields kOk whatever is named.
TEST(OperationStatus, TheCodeTellsTheOutcomeUnlessOneIsNamed) {
  struct Case {
    const char* name;
    std::function<void(CoreFixture&)> happen;
    std::function<OperationStatus(CoreFixture&)> make;
    Outcome outcome;
    // Only a port error code or an explicitly passed OS error carries a number. For example,
    // PortErrorCode(EIO) yields EIO, while ENOENT named with kFailed stays kFailed.
    int osError;
  };
  // The hang-up is followed by a pump of the port's input, so the session can see it before the
  // status is built.
  const auto gone = [](CoreFixture& f) {
    f.world.HangUp();
    PortPumpInput(f.port, 0, 0);
  };
  const auto nothing = [](CoreFixture&) {};
  const auto code = [](int32_t c) {
    return [c](CoreFixture& f) { return StatusOf(f.session, c); };
  };
  // The OS error defaults to 0, so most named cases expect no number.
  const auto named = [](Outcome o, int32_t c, int osError = 0) {
    return [o, c, osError](CoreFixture& f) { return StatusOf(f.session, o, c, osError); };
  };
  const Case cases[] = {
      {"success whatever is named", nothing, named(Outcome::kNoAdapter, LINK_OK), Outcome::kOk, 0},
      {"a failure", nothing, code(LINK_FAILED), Outcome::kFailed, 0},
      {"no adapter", nothing, code(LINK_NO_ADAPTER), Outcome::kNoAdapter, 0},
      {"an abort", nothing, code(LINK_ABORTED), Outcome::kAborted, 0},
      {"no documents folder", nothing, code(STORE_NO_FOLDER), Outcome::kStoreNoFolder, 0},
      {"refused input", nothing, code(TRACE_REJECTED_INPUT), Outcome::kRejectedInput, 0},
      {"a port error carries its number", nothing, code(PortErrorCode(EIO)), Outcome::kFailed, EIO},
      {"a prompt that could not be shown", nothing, code(1), Outcome::kFailed, 0},
      {"the library's ENOENT is no 'no adapter'", nothing, named(Outcome::kFailed, ENOENT, ENOENT),
       Outcome::kFailed, ENOENT},
      {"no adapter behind a code that does not say so", nothing,
       named(Outcome::kNoAdapter, PROGRAM_NO_LINK), Outcome::kNoAdapter, 0},
      {"an abort beats no adapter", [](CoreFixture& f) { f.session.RequestAbort(); },
       named(Outcome::kNoAdapter, PROGRAM_NO_LINK), Outcome::kAborted, 0},
      {"a store failure beats an abort", [](CoreFixture& f) { f.session.RequestAbort(); },
       named(Outcome::kStoreCannotRead, LINK_ABORTED), Outcome::kStoreCannotRead, 0},
      {"a gone device beats everything",
       [&](CoreFixture& f) {
         // Both an abort and a hang-up are in effect here, so the gone device has to win over the
         // abort as well as over the named store failure.
         f.session.RequestAbort();
         gone(f);
       },
       named(Outcome::kStoreCannotWrite, LINK_ABORTED), Outcome::kDeviceGone, 0},
      {"a gone device beats the code", gone, code(LINK_NO_ADAPTER), Outcome::kDeviceGone, 0},
  };
  // A new fixture per case keeps an abort or a hang-up from leaking into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{});
    ASSERT_GE(f.port, 0);
    c.happen(f);
    const OperationStatus status = c.make(f);
    EXPECT_EQ(status.outcome, c.outcome);
    EXPECT_EQ(status.osError, c.osError);
    // Ok() follows the code alone, whatever outcome the precedence picked.
    EXPECT_EQ(status.Ok(), status.code == LINK_OK);
  }
}

// An operation's status is its own: a search that failed before it, on the same session, leaves
// nothing behind.
TEST(OperationStatus, EachOperationEndsWithItsOwnStatus) {
  CoreFixture f(SimAdapterConfig{});
  ASSERT_GE(f.port, 0);
  f.world.Unplug();
  // This first operation fails with no adapter, which is the state the later checks must not
  // inherit.
  EXPECT_EQ(StatusOf(f.session, FindPortCharacteristics(f.session)).outcome, Outcome::kNoAdapter);
  f.world.Plug(0);
  ChooseSettingText(f.session.settings, ROW_D, "XYZ");  // the adapter answers ERROR
  // The refusal is reported as its own kFailed, not as the earlier kNoAdapter.
  const OperationStatus refused = ProgramDevice(f.session).status;
  EXPECT_EQ(refused.code, LINK_FAILED);
  EXPECT_EQ(refused.outcome, Outcome::kFailed);
  // Once the refused choice is cleared, the same session programs successfully, with neither
  // earlier failure left in its status.
  ClearSettingChosen(f.session.settings, ROW_D);
  EXPECT_TRUE(ProgramDevice(f.session).status.Ok());
}

}  // namespace
}  // namespace tarnwick::test
