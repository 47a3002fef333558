#include "live_clock.h"

namespace {

// After a sleep, the events are handled once this long has passed since they last were. A
// sleep that the idle hook does not cut lasts a slice at most, so the window waits for its
// events no longer than a slice and a half.
constexpr int64_t kHandleAfterMs = tarnwick::kIdleSliceMs / 2;

}  // namespace

LiveClock* LiveClock::installed_ = nullptr;

LiveClock::LiveClock(tarnwick::Clock& inner, tarnwick::IdleHook handleEvents)
    : inner_(inner),
      handleEvents_(handleEvents),
      handledAtMs_(inner.NowMs()),
      previous_(installed_),
      useClock_(*this),
      useHook_(&LiveClock::OnIdle) {
  installed_ = this;
}

LiveClock::~LiveClock() { installed_ = previous_; }

void LiveClock::OnIdle() {
  if (installed_ != nullptr) installed_->Handle();
}

void LiveClock::Handle() {
  if (handling_ || handleEvents_ == nullptr) return;
  handling_ = true;
  handleEvents_();
  handling_ = false;
  handledAtMs_ = inner_.NowMs();
}

void LiveClock::HandleIfDue() {
  if (inner_.NowMs() - handledAtMs_ >= kHandleAfterMs) Handle();
}

void LiveClock::SleepMs(int64_t ms) {
  inner_.SleepMs(ms);
  HandleIfDue();
}

void LiveClock::SleepUntilMs(int64_t deadlineMs) {
  inner_.SleepUntilMs(deadlineMs);
  HandleIfDue();
}

bool LiveClock::WaitReadable(int fd, int64_t ms) {
  const bool readable = inner_.WaitReadable(fd, ms);
  HandleIfDue();
  return readable;
}
