// The cost of a seek: the show played unseen from its start up to the
// target, then the target presented. The far end of the first cycle is
// the dearest jump within it; a seek key in the window or the page costs
// the same fast run.
#include <benchmark/benchmark.h>

#include "bench/bench_show.hpp"
#include "run/options.hpp"
#include "run/system.hpp"

namespace {
struct RunOver {};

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
}  // namespace

static void BM_SeekToEndOfFirstCycle(benchmark::State& state) {
  for (auto _ : state) seek_to(show_record_presentations());
  sys_reset();
  show_reset();
}
BENCHMARK(BM_SeekToEndOfFirstCycle)->Unit(benchmark::kMillisecond)->Iterations(5);
