// SPDX-License-Identifier: MIT
// How an operation ended: what it returned combined with what its session noted, in order.
#include "operation_status.h"

#include <gtest/gtest.h>

#include <functional>

#include "adapter_session.h"
#include "core_fixture.h"
#include "link_establishment.h"
#include "seralto.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

TEST(OperationStatus, TheCausesDecideInOrder) {
  struct Case {
    const char* name;
    std::function<void(CoreFixture&)> happen;
    int32_t returned;
    Outcome outcome;
  };
  const auto gone = [](CoreFixture& f) {
    f.world.HangUp();
    PortPumpInput(f.port, 0, 0);
  };
  const Case cases[] = {
      {"success whatever was noted",
       [](CoreFixture& f) { f.session.NoteCause(Outcome::kNoAdapter); }, LINK_OK, Outcome::kOk},
      {"a failure with nothing noted", [](CoreFixture&) {}, LINK_FAILED, Outcome::kFailed},
      {"the numbers say nothing: 2 is no adapter only when noted", [](CoreFixture&) {}, 2,
       Outcome::kFailed},
      {"no adapter", [](CoreFixture& f) { f.session.NoteCause(Outcome::kNoAdapter); }, 1,
       Outcome::kNoAdapter},
      {"an abort beats no adapter",
       [](CoreFixture& f) {
         f.session.NoteCause(Outcome::kNoAdapter);
         f.session.RequestAbort();
       },
       1, Outcome::kAborted},
      {"a store failure beats an abort",
       [](CoreFixture& f) {
         f.session.NoteCause(Outcome::kStoreCannotRead);
         f.session.RequestAbort();
       },
       LINK_ABORTED, Outcome::kStoreCannotRead},
      {"a gone device beats everything",
       [&](CoreFixture& f) {
         f.session.NoteCause(Outcome::kStoreCannotWrite);
         f.session.RequestAbort();
         gone(f);
       },
       LINK_FAILED, Outcome::kDeviceGone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{});
    ASSERT_GE(f.port, 0);
    c.happen(f);
    EXPECT_EQ(f.session.Status(c.returned).outcome, c.outcome);
  }
}

// A search that finds the adapter takes back the "no adapter" of a search before it; a new
// operation starts with nothing noted.
TEST(OperationStatus, AFoundAdapterForgetsTheSearchThatFailed) {
  CoreFixture f(SimAdapterConfig{});
  ASSERT_GE(f.port, 0);
  f.world.Unplug();
  EXPECT_EQ(FindPortCharacteristics(f.session), LINK_NO_ADAPTER);
  EXPECT_EQ(f.session.Status(LINK_NO_ADAPTER).outcome, Outcome::kNoAdapter);
  f.world.Plug(0);
  EXPECT_EQ(FindPortCharacteristics(f.session), LINK_OK);
  EXPECT_EQ(f.session.Status(LINK_FAILED).outcome, Outcome::kFailed);

  f.session.NoteCause(Outcome::kStoreInvalidFile);
  f.session.BeginOperation();
  EXPECT_EQ(f.session.Status(LINK_FAILED).outcome, Outcome::kFailed);
}

}  // namespace
}  // namespace tarnwick::test
