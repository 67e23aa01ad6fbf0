#pragma once
// A window timer (interval, enabled, tick handler) over QTimer that tests
// can step. In manual mode no QTimer runs: AdvanceTimers(ms) moves every
// enabled timer on by ms and runs the ticks that fall due, in order, so a
// test of the mass-production wait or a clock never sleeps.
#include <QObject>
#include <functional>

class QTimer;

namespace platform {

class Timer : public QObject {
  Q_OBJECT
 public:
  explicit Timer(QObject* parent = nullptr, int intervalMs = 1000);
  ~Timer() override;

  void SetInterval(int ms);
  int Interval() const { return interval_; }
  // Enabling a running timer changes nothing (its countdown goes on).
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }

  // The tick handler; a failure in it is shown, never thrown on.
  std::function<void()> OnTimer;

  // Runs one tick now (when enabled, and not while a tick of this timer is
  // still being handled).
  void Fire();

 private:
  friend void AdvanceTimers(int ms);
  friend void SetManualTimers(bool manual);
  void Restart();
  QTimer* timer_ = nullptr;
  int interval_;
  bool enabled_ = false;
  bool firing_ = false;
  long long elapsed_ = 0;  // manual mode: time since the last tick
};

// Manual mode for tests: timers then tick only through AdvanceTimers.
void SetManualTimers(bool manual);
bool ManualTimers();
// Moves every enabled timer on by ms (manual mode) and runs the ticks due.
void AdvanceTimers(int ms);

}  // namespace platform
