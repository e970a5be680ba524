// Whole runs: one full keyless cycle through the show's own frame loop in
// this process, and the program itself started as a separate process, its
// CPU time (user and kernel, as the system accounts it) taken from wait4.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_show.hpp"

extern char** environ;

static void BM_HeadlessCycle(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bench_start_show();
    state.ResumeTiming();
    for (const Scene* scene : show_scenes) bench_play(*scene);
  }
  show_reset();
}
BENCHMARK(BM_HeadlessCycle)->Unit(benchmark::kMillisecond)->Iterations(5);

namespace {
// CPU seconds of one run of the program with these arguments.
double run_cpu(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  rusage ru{};
  if (err != 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench: %s did not run\n", argv[0]);
    std::exit(1);
  }
  auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return sec(ru.ru_utime) + sec(ru.ru_stime);
}

void process_bench(benchmark::State& state, std::vector<std::string> args) {
  args.insert(args.begin(), ZANTRIVO_BIN);
  for (auto _ : state) state.SetIterationTime(run_cpu(args));
}

// The Windows build's exe (make windows) under Wine, in the prefix its
// checks use. Wine's own server is started by a first run, not timed, and
// is not counted: it is a process of its own.
void wine_bench(benchmark::State& state, std::vector<std::string> args) {
  if (::access(ZANTRIVO_WINDOWS_EXE, R_OK) != 0 || ::access(ZANTRIVO_WINE, X_OK) != 0) {
    state.SkipWithError("no " ZANTRIVO_WINDOWS_EXE " or no " ZANTRIVO_WINE " (make windows)");
    return;
  }
  ::setenv("WINEPREFIX", ZANTRIVO_WINE_PREFIX, 1);
  ::setenv("WINEDEBUG", "-all", 1);
  ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  args.insert(args.begin(), {ZANTRIVO_WINE, ZANTRIVO_WINDOWS_EXE});
  run_cpu({ZANTRIVO_WINE, ZANTRIVO_WINDOWS_EXE, "--version"});
  for (auto _ : state) state.SetIterationTime(run_cpu(args));
}
}  // namespace

// The runs' lengths, from the scene table: the start-up, and the start-up
// with a whole cycle (a recording without --frames).
static const std::string startup_frames = std::to_string(show_startup_presentations);
static const std::string cycle_frames = std::to_string(show_record_presentations());

// Process start and loading alone, then the start-up (the 96 instruments,
// 96 waveform frames and the first bar), then start-up and a whole cycle.
BENCHMARK_CAPTURE(process_bench, Version, std::vector<std::string>{"--version"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(process_bench, StartUp, std::vector<std::string>{"--headless", "--frames", startup_frames})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(process_bench, StartUpAndCycle, std::vector<std::string>{"--headless", "--frames", cycle_frames})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(wine_bench, Version, std::vector<std::string>{"--version"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(wine_bench, StartUpAndCycle, std::vector<std::string>{"--headless", "--frames", cycle_frames})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The previous release beside this build: the same run of each in turn,
// so that both meet the machine at the same speed, which goes first
// changing from pair to pair. The time is this build's; the counters keep
// the previous release's best and the ratio of the two medians.
static void release_bench(benchmark::State& state, std::vector<std::string> args) {
  if (::access(ZANTRIVO_BASE_BIN, X_OK) != 0) {
    state.SkipWithError("no " ZANTRIVO_BASE_BIN " (make bench builds the previous release there)");
    return;
  }
  std::vector<std::string> base = args, now = args;
  base.insert(base.begin(), ZANTRIVO_BASE_BIN);
  now.insert(now.begin(), ZANTRIVO_BIN);
  std::vector<double> b, n;
  for (auto _ : state) {
    if (b.size() % 2) {
      n.push_back(run_cpu(now));
      b.push_back(run_cpu(base));
    } else {
      b.push_back(run_cpu(base));
      n.push_back(run_cpu(now));
    }
    state.SetIterationTime(n.back());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  state.counters["base_best_s"] = b.empty() ? 0.0 : *std::min_element(b.begin(), b.end());
  state.counters["median_ratio"] = median(b) > 0 ? median(n) / median(b) : 0.0;
}
BENCHMARK_CAPTURE(release_bench, StartUp, std::vector<std::string>{"--headless", "--frames", startup_frames})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK_CAPTURE(release_bench, StartUpAndCycle, std::vector<std::string>{"--headless", "--frames", cycle_frames})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// The whole start-up in this process: images, fonts, the 96 instruments
// with their waveform frames, and the first bar.
static void BM_ShowInit(benchmark::State& state) {
  for (auto _ : state) bench_start_show();
  show_reset();
}
BENCHMARK(BM_ShowInit)->Unit(benchmark::kMillisecond)->Iterations(20);

// The frame finishing alone, presentation included, after scene one's
// set-up: plain (the sky fill for the next frame), and with glare and blur.
static void finish_bench(benchmark::State& state, bool effects) {
  bench_start_show();
  rays_scene.setup();
  g_show.glare_on = g_show.blur_on = effects;
  for (auto _ : state) show_finish_frame();
  show_reset();
}
BENCHMARK_CAPTURE(finish_bench, Plain, false);
BENCHMARK_CAPTURE(finish_bench, GlareAndBlur, true);
