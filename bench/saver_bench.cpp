// The CPU of a screensaver run, from bench/saver_cpu.sh: the show drawn
// with --root over a whole Xvfb screen, as xscreensaver gives a display
// mode, over scenes two to five (paced at 50 frames a second). The figure
// is a percentage of one core, kept as a counter; the iteration's time is
// the run's CPU seconds per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
void saver_bench(benchmark::State& state, const char* screen) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    state.SkipWithError("no xvfb-run (scripts/setup-deps.sh test installs it)");
    return;
  }
  const std::string command = std::string("SHOW_NUMBERS='") + ZANTRIVO_SHOW_NUMBERS + "' bash '" +
                              ZANTRIVO_SOURCE_DIR + "/bench/saver_cpu.sh' '" + ZANTRIVO_BIN + "' " + screen;
  double best = -1;
  for (auto _ : state) {
    FILE* out = ::popen(command.c_str(), "r");
    double percent = -1;
    if (!out || std::fscanf(out, "%lf", &percent) != 1) percent = -1;
    if (out) ::pclose(out);
    if (percent < 0) {
      state.SkipWithError("bench/saver_cpu.sh gave no figure");
      return;
    }
    if (best < 0 || percent < best) best = percent;
    state.SetIterationTime(percent / 100);
  }
  state.counters["cpu_percent"] = best;
}
}  // namespace

// The screen of the window checks, and a full HD one.
BENCHMARK_CAPTURE(saver_bench, Screen1024x768, "1024x768")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(saver_bench, Screen1920x1080, "1920x1080")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
