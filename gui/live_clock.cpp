#include "live_clock.h"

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
  if (inner_.NowMs() - handledAtMs_ >= tarnwick::kIdleSliceMs) Handle();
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
