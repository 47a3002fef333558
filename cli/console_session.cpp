// SPDX-License-Identifier: MIT
#include "console_session.h"

#include <atomic>

namespace {

// Read by the signal handler: a lock-free atomic pointer, set before the handlers are
// installed and cleared after they are gone.
std::atomic<AdapterSession*> published{nullptr};
static_assert(std::atomic<AdapterSession*>::is_always_lock_free);

}  // namespace

AdapterSession* PublishSessionForSignals(AdapterSession* session) {
  return published.exchange(session);
}

void AbortPublishedSessionFromSignal() {
  if (AdapterSession* session = published.load()) session->RequestAbortFromSignal();
}

ConsoleSession::ConsoleSession(AdapterSession& session)
    : session_(session),
      publish_(session),
      prompts_(session, StandardInputKeys()),
      previousPrompts_(session.prompts) {
  session_.prompts = &prompts_;
  StandardInputKeys().Restart();
  StandardInputKeys().BeginKeyMode();
}

ConsoleSession::~ConsoleSession() {
  StandardInputKeys().EndKeyMode();
  session_.prompts = previousPrompts_;
}
