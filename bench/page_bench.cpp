// The page beside the native program: bench/page_bench.py runs the page's
// deterministic mode in headless Chromium from build-web/ (make web), which
// times the show's own work inside the page, and this build's program as a
// process, in turn. The time is the page's best; the counters keep the
// native best and the ratio of the two medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bench_show.hpp"

namespace {
void page_bench(benchmark::State& state, const char* run) {
  if (::access(ZANTRIVO_WEB_SITE "/zantrivo.wasm", R_OK) != 0) {
    state.SkipWithError("no " ZANTRIVO_WEB_SITE "/zantrivo.wasm (make web)");
    return;
  }
  const std::string command = "python3 " ZANTRIVO_PAGE_BENCH " --site " ZANTRIVO_WEB_SITE " --native " ZANTRIVO_BIN
                              " --record " + std::to_string(show_record_presentations()) + " --only " + run;
  for (auto _ : state) {
    FILE* out = ::popen(command.c_str(), "r");
    char name[16] = "";
    double page_ms = 0, native_ms = 0, ratio = 0;
    const int got = out ? std::fscanf(out, "%15s %lf %lf %lf", name, &page_ms, &native_ms, &ratio) : 0;
    if (!out || ::pclose(out) != 0 || got != 4) {
      state.SkipWithError("bench/page_bench.py gave no figures (chromium?)");
      return;
    }
    state.SetIterationTime(page_ms * 1e-3);
    state.counters["native_best_s"] = native_ms * 1e-3;
    state.counters["median_ratio"] = ratio;
  }
}
}  // namespace

// The start-up and one cycle, and the seek to the end of the first cycle.
BENCHMARK_CAPTURE(page_bench, StartUpAndCycle, "cycle")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(page_bench, Seek, "seek")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
