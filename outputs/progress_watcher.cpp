/*
 * Adds up the time between looks at a child while neither its bytes nor its processor time change,
 * and starts again from zero when either does.
 */
#include "outputs/progress_watcher.hpp"

ProgressWatcher::Clock::duration ProgressWatcher::idle(uint64_t bytes) {
  const auto now = Clock::now();
  uint64_t cpu = cpu_;
  // A failed read reuses the last value, so it never passes for progress.
  if (!child_.cpu_time(cpu)) cpu = cpu_;
  if (fresh_ || bytes != bytes_ || cpu != cpu_) {
    fresh_ = false;
    bytes_ = bytes;
    cpu_ = cpu;
    idle_ = {};
  } else if (!child_.waiting_for_cpu()) {
    idle_ += now - last_;
  }
  last_ = now;
  return idle_;
}
