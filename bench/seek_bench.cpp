// The cost of a seek at three ages of the show: one minute, fifteen
// minutes and an hour in (3 000, 45 000 and 180 000 presentations). The
// run gets there with --start (headless, in this process, not timed);
// then Right, Left and Home are pressed, each a few times with the show
// playing on three seconds of show time between, and the time from the
// press to the seek's target presented is what is timed: the frames
// played unseen, a copy put back or a fresh start, and the target frame
// itself. Home comes last, once: after it the show is young again.
//
// A window prepares the next scene's first frame in its idle time between
// frames (run/seek.hpp); headless, prepare_ahead does the same at every
// frame, so the figures are a window's. The Unprepared rows leave that
// out: Right then plays on from where the show stands, as it does after a
// key the prepared copy did not have.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "bench/bench_show.hpp"
#include "run/options.hpp"
#include "run/system.hpp"
#include "show/show_state.hpp"

namespace {
struct RunOver {};

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Presses each key of `plan` in turn, once the show has played `gap`
// presentations since the last seek landed, and times each seek from its
// press to the next presented frame, its target.
class SeekTimer final : public CaptureSink {
 public:
  explicit SeekTimer(std::vector<int32_t> plan) : plan_(std::move(plan)) {}
  std::vector<double> costs;  // by the plan's order

  void frame(const uint32_t*, int32_t, int32_t) override {
    const int64_t n = sys_presentations() + 1;
    if (pressed_) {
      costs.push_back(thread_seconds() - t0_);
      pressed_ = false;
      due_ = n + gap;
      if (costs.size() == plan_.size()) throw RunOver{};
      return;
    }
    if (due_ > 0 && n < due_) return;
    BackendEvent e;
    e.kind = BackendEvent::key_down;
    e.vk = plan_[costs.size()];
    pressed_ = true;
    t0_ = thread_seconds();
    sys_take_event(e);
  }

 private:
  // Past Left's two seconds of grace: Left then goes back to the current
  // scene's first frame, and Right has a scene to play through.
  static constexpr int64_t gap = 150;
  std::vector<int32_t> plan_;
  bool pressed_ = false;
  int64_t due_ = 0;
  double t0_ = 0;
};

constexpr int repeats = 5;

void seek_at(benchmark::State& state, int64_t age, bool prepared) {
  std::vector<int32_t> plan(repeats, vk::right);
  plan.insert(plan.end(), repeats, vk::left);
  plan.push_back(vk::home);
  for (auto _ : state) {
    sys_set_exit_hook([](int) { throw RunOver{}; });
    PlatformOptions o;
    o.headless = true;
    o.mute = true;
    o.start = age;
    o.prepare_ahead = prepared;
    bench_fresh_process(o);
    SeekTimer timer(plan);
    sys_add_sink(&timer);
    try {
      show_main();
    } catch (const RunOver&) {
    }
    sys_set_exit_hook(nullptr);
    auto part = [&](int from, int count) {
      return std::vector<double>(timer.costs.begin() + from, timer.costs.begin() + from + count);
    };
    const std::vector<double> right = part(0, repeats), left = part(repeats, repeats), home = part(2 * repeats, 1);
    const double worst = *std::max_element(timer.costs.begin(), timer.costs.end());
    state.SetIterationTime(worst);
    auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); };
    state.counters["right_max_ms"] = 1e3 * *std::max_element(right.begin(), right.end());
    state.counters["right_mean_ms"] = 1e3 * mean(right);
    state.counters["left_max_ms"] = 1e3 * *std::max_element(left.begin(), left.end());
    state.counters["left_mean_ms"] = 1e3 * mean(left);
    state.counters["home_ms"] = 1e3 * home[0];
  }
  sys_reset();
  show_reset();
}

// A late start: the show played unseen from its start up to the target,
// then the target presented. The far end of the first cycle.
void seek_to(int64_t target) {
  sys_set_exit_hook([](int) { throw RunOver{}; });
  PlatformOptions o;
  o.headless = true;
  o.start = target;
  o.frames = target;  // ends once the target is presented
  bench_fresh_process(o);
  try {
    show_main();
  } catch (const RunOver&) {
  }
  sys_set_exit_hook(nullptr);
}

void BM_SeekToEndOfFirstCycle(benchmark::State& state) {
  for (auto _ : state) seek_to(show_record_presentations());
  sys_reset();
  show_reset();
}

// One kept copy of the whole show at a scene's first frame: its size, and
// the time to make it (into a copy made before: the seek reuses storage)
// and to put it back.
void BM_ShowCopy(benchmark::State& state) {
  PlatformOptions o;
  o.headless = true;
  o.mute = true;
  bench_fresh_process(o);
  show_init();
  for (const Scene* scene : show_scenes) bench_play(*scene);
  std::shared_ptr<void> copy;
  show_state_keep(copy);
  for (auto _ : state) {
    show_state_keep(copy);
    show_state_put_back(copy);
  }
  state.counters["bytes"] = double(show_state_bytes(copy));
  sys_reset();
  show_reset();
}
}  // namespace

#define SEEK_AT(name, age)                                                                                \
  BENCHMARK_CAPTURE(seek_at, name, age, true)->Name("seek_bench/" #name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1); \
  BENCHMARK_CAPTURE(seek_at, name##Unprepared, age, false)->Name("seek_bench/" #name "Unprepared")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
SEEK_AT(OneMinute, 3000);
SEEK_AT(FifteenMinutes, 45000);
SEEK_AT(OneHour, 180000);
BENCHMARK(BM_ShowCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeekToEndOfFirstCycle)->Unit(benchmark::kMillisecond)->Iterations(5);
