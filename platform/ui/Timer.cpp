// Window timers over QTimer, with a manual mode for tests.
#include "platform/ui/Timer.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/ui/Guard.h"

namespace platform {
namespace {
bool g_manual = false;
std::vector<Timer*>& AllTimers() {
  static std::vector<Timer*> timers;
  return timers;
}
}  // namespace

Timer::Timer(QObject* parent, int intervalMs) : QObject(parent), interval_(intervalMs) {
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Fire(); });
  AllTimers().push_back(this);
}

Timer::~Timer() {
  auto& all = AllTimers();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Timer::SetInterval(int ms) {
  interval_ = ms;
  Restart();
}

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;  // a running timer keeps its countdown
  enabled_ = on;
  Restart();
}

void Timer::Restart() {
  elapsed_ = 0;
  timer_->stop();
  if (enabled_ && interval_ > 0 && !g_manual) timer_->start(interval_);
}

void Timer::Fire() {
  // A tick that comes while this timer's handler still runs (its message
  // box, a modal loop) is dropped: one tick is handled at a time.
  if (!enabled_ || !OnTimer || firing_) return;
  const QPointer<Timer> self(this);  // a handler may delete its timer
  firing_ = true;
  RunHandler(OnTimer);
  if (self) firing_ = false;
}

void SetManualTimers(bool manual) {
  g_manual = manual;
  for (Timer* t : AllTimers()) t->Restart();
}

bool ManualTimers() { return g_manual; }

void AdvanceTimers(int ms) {
  if (!g_manual || ms <= 0) return;
  // Step in the smallest interval so that ticks of several timers come in
  // time order; a handler may create, stop or delete timers.
  long long left = ms;
  while (left > 0) {
    long long step = left;
    for (Timer* t : AllTimers()) {
      if (t->enabled_ && t->interval_ > 0) step = std::min<long long>(step, t->interval_ - t->elapsed_);
    }
    step = std::max<long long>(step, 1);
    left -= step;
    const std::vector<Timer*> snapshot = AllTimers();
    for (Timer* t : snapshot) {
      auto& all = AllTimers();
      if (std::find(all.begin(), all.end(), t) == all.end()) continue;  // deleted by a tick
      if (!t->enabled_ || t->interval_ <= 0) continue;
      t->elapsed_ += step;
      if (t->elapsed_ >= t->interval_) {
        t->elapsed_ = 0;
        t->Fire();
      }
    }
  }
}

}  // namespace platform
