// SPDX-License-Identifier: MIT
// The signal router: what reaches the pipe and the action, and what the signals do before,
// during and after a router.
#include "signal_router.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace tarnwick::test {
namespace {

std::vector<int> acted;
void Act(int signalNumber) { acted.push_back(signalNumber); }

void (*HandlerOf(int signalNumber))(int) {
  struct sigaction now {};
  sigaction(signalNumber, nullptr, &now);
  return now.sa_handler;
}

// Sets a signal's handler for a test and puts the one before back.
class SignalDisposition {
 public:
  SignalDisposition(int signalNumber, void (*handler)(int)) : signal_(signalNumber) {
    struct sigaction next {};
    next.sa_handler = handler;
    sigemptyset(&next.sa_mask);
    sigaction(signal_, &next, &saved_);
  }
  ~SignalDisposition() { sigaction(signal_, &saved_, nullptr); }

 private:
  int signal_;
  struct sigaction saved_ {};
};

TEST(SignalRouter, NotesPipesAndActsThenPutsTheHandlersBack) {
  SignalDisposition usr1(SIGUSR1, SIG_DFL);
  SignalDisposition pipeSignal(SIGPIPE, SIG_DFL);
  acted.clear();
  {
    SignalRoute route;
    route.routed = {SIGUSR1, SIGUSR2};
    route.action = Act;
    route.ignoredMeanwhile = {SIGPIPE};
    SignalRouter router(route);
    ASSERT_TRUE(router.Ok());
    EXPECT_TRUE(SignalRouter::Routes(SIGUSR1));
    EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN);
    EXPECT_EQ(SignalRouter::First(), 0);
    EXPECT_TRUE(router.Take().empty());

    std::raise(SIGUSR2);
    std::raise(SIGUSR1);
    EXPECT_EQ(SignalRouter::First(), SIGUSR2);
    EXPECT_EQ(acted, (std::vector<int>{SIGUSR2, SIGUSR1}));
    EXPECT_EQ(router.Take(), (std::vector<int>{SIGUSR2, SIGUSR1}));  // not sent by a terminal
    EXPECT_TRUE(router.Take().empty());
  }
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGPIPE), SIG_DFL);
  EXPECT_EQ(SignalRouter::First(), SIGUSR2);  // known after the end, for dying by it
}

TEST(SignalRouter, AnIgnoredSignalStaysIgnoredWhenTheRouteSaysSo) {
  SignalDisposition usr1(SIGUSR1, SIG_IGN);
  for (bool keep : {true, false}) {
    SignalRoute route;
    route.routed = {SIGUSR1};
    route.keepIgnored = keep;
    SignalRouter router(route);
    EXPECT_EQ(SignalRouter::Routes(SIGUSR1), !keep) << keep;
  }
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_IGN);
}

TEST(SignalRouter, DefaultActionLetsTheNextSignalEndTheProcess) {
  SignalDisposition usr1(SIGUSR1, SIG_DFL);
  SignalRoute route;
  route.routed = {SIGUSR1};
  SignalRouter router(route);
  router.DefaultAction();
  EXPECT_FALSE(SignalRouter::Routes(SIGUSR1));
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_DFL);
}

TEST(SignalRouter, AnInnerRouterHandsTheSignalsBack) {
  SignalDisposition usr1(SIGUSR1, SIG_DFL);
  acted.clear();
  SignalRoute outerRoute;
  outerRoute.routed = {SIGUSR1};
  SignalRouter outer(outerRoute);
  {
    SignalRoute innerRoute;
    innerRoute.routed = {SIGUSR1};
    innerRoute.action = Act;
    SignalRouter inner(innerRoute);
    std::raise(SIGUSR1);
    EXPECT_EQ(inner.Take(), std::vector<int>{SIGUSR1});
  }
  EXPECT_TRUE(outer.Take().empty());
  std::raise(SIGUSR1);
  EXPECT_EQ(outer.Take(), std::vector<int>{SIGUSR1});
  EXPECT_EQ(acted, std::vector<int>{SIGUSR1});  // the inner action ran only while it lived
}

}  // namespace
}  // namespace tarnwick::test
