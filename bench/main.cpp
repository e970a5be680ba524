// The benchmark suite, then one table of the figures that have goals: each
// figure is the best of its repetitions (the machine may be busy), beside
// its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "bench/bench_show.hpp"

namespace {
// Seconds per iteration of each benchmark, the best repetition.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Keyed by the benchmark's name without its iteration and manual-time suffixes, the form
  // print_table looks up.
  std::map<std::string, double> best;
  std::map<std::string, double> counters;  // "name:counter", the smallest over repetitions

  // Lets the console reporter print as usual, then folds the runs into the two maps. It may be
  // called many times in one suite, so results are merged into what is already there, not
  // assigned.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Aggregate rows (mean, median and the like) would mix with real repetitions, and a failed
      // or skipped run has no usable time. A benchmark with no good run gets no entry, and its
      // table row shows "-".
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      std::string name = r.benchmark_name();
      // Cuts the suffixes the library adds: "process_bench/StartUp/iterations:20/manual_time"
      // becomes "process_bench/StartUp". Where a suffix is absent, find gives npos and substr
      // keeps the whole name.
      name = name.substr(0, name.find("/iterations"));
      name = name.substr(0, name.find("/manual_time"));
      // Manual time is the child's CPU time; otherwise this process's.
      const double t = (name.rfind("process_bench", 0) == 0 || name.rfind("wine_bench", 0) == 0 ||
                        name.rfind("release_bench", 0) == 0 || name.rfind("seek_bench", 0) == 0 ||
                        name.rfind("page_bench", 0) == 0
                            ? r.GetAdjustedRealTime()
                            : r.GetAdjustedCPUTime()) /
                       benchmark::GetTimeUnitMultiplier(r.time_unit);
      // The adjusted time is in the benchmark's own unit, so t was divided by that unit's
      // multiplier to get seconds: 8 ms / 1000 = 0.008. emplace inserts only a new name; for a
      // known one it leaves the stored value, and the smaller of the two is kept.
      auto [it, fresh] = best.emplace(name, t);
      if (!fresh) it->second = std::min(it->second, t);
      // Counters are merged by the same rule under keys such as
      // "release_bench/StartUp:median_ratio". The minimum is taken for ratios as well as times, so
      // with several repetitions the ratio and the best time may come from different ones.
      for (const auto& [counter, value] : r.counters) {
        auto [c, first] = counters.emplace(name + ":" + counter, double(value));
        if (!first) c->second = std::min(c->second, double(value));
      }
    }
  }
};

// One line of the table. The text is borrowed, not copied, so a string built at run time must
// outlive its row. value and goal are both in the row's unit.
struct Row {
  const char* figure;
  double value;  // < 0: not measured
  const char* unit;
  double goal;   // 0: none
  // True makes the goal a lower bound, as for presentations per second; false makes it an upper
  // bound, as for times.
  bool at_least;
};

// Turns the collected seconds and counters into rows, then prints each beside its goal. A negative
// value means not measured all the way through, so a filtered run still prints the full table.
void print_table(const std::map<std::string, double>& best, const std::map<std::string, double>& counters) {
  // scale converts seconds to the row's unit: 1e3 for ms, 1e6 for us. A missing name gives -1
  // unscaled.
  auto get = [&](const char* name, double scale) {
    auto it = best.find(name);
    return it == best.end() ? -1.0 : it->second * scale;
  };
  // Zero counts as not measured too, since release_bench stores 0 when it has no median to divide
  // by. A scale of 100 turns a ratio of 0.75 into 75 %.
  auto counter = [&](const char* name, double scale) {
    auto it = counters.find(name);
    return it == counters.end() || it->second <= 0 ? -1.0 : it->second * scale;
  };
  // Presentations of one cycle over its seconds; a time of -1 or 0 gives -1 and not a meaningless
  // rate.
  auto rate = [&](double seconds) { return seconds > 0 ? double(show_cycle_presentations()) / seconds : -1.0; };
  // Subtracting start from whole leaves the cycle alone, with process start and start-up cancelled
  // out: 0.20 s less 0.05 s rates the cycle on 0.15 s.
  const double whole = get("process_bench/StartUpAndCycle", 1), start = get("process_bench/StartUp", 1);
  const double frame_ms = get("BM_WaveformFrame", 1e3);
  // The Wine --version run stands for Wine's own start and is taken off before the comparison:
  // with 1.0 s, 0.4 s and a native 0.5 s, the row shows 100 * 0.6 / 0.5 = 120 %, above its goal of
  // 115.
  const double wine = get("wine_bench/StartUpAndCycle", 1), wine_start = get("wine_bench/Version", 1);
  // The runs' lengths as cycle_bench.cpp gives them, from the scene table.
  const std::string startup = "start-up, whole process (--headless --frames " +
                              std::to_string(show_startup_presentations) + "), CPU";
  const std::string cycle = "start-up and cycle (--frames " + std::to_string(show_record_presentations()) +
                            "), CPU, beside the previous release";
  const std::string late_start = "late start at the end of the first cycle (--start " +
                                 std::to_string(show_record_presentations()) + "), in process";
  // Rows point into startup, cycle and late_start, so those strings must stay alive and unchanged
  // until printing ends. Names must match the registered benchmarks exactly, as a misspelt one
  // just prints "-".
  const Row rows[] = {
      {startup.c_str(), get("process_bench/StartUp", 1e3), "ms", 8, false},
      {"  the previous release, same run", counter("release_bench/StartUp:base_best_s", 1e3), "ms", 0, false},
      {"  against the previous release, medians of the same run", counter("release_bench/StartUp:median_ratio", 100),
       "%", 0, false},
      {"  process start and loading (--version), CPU", get("process_bench/Version", 1e3), "ms", 0, false},
      {"  start-up in process (show_init)", get("BM_ShowInit", 1e3), "ms", 0, false},
      {"    the 96 instruments", get("BM_InstrumentBank", 1e3), "ms", 0, false},
      {"    the 96 waveform frames", frame_ms < 0 ? -1 : 96 * frame_ms, "ms", 0, false},
      {"    one bar", get("BM_NextBar", 1e3), "ms", 0, false},
      {"scene one, mean frame", get("scene_bench/OneFrame", 1e6), "us", 100, false},
      {"scene two, mean frame", get("scene_bench/TwoFrame", 1e6), "us", 100, false},
      {"scene three, mean frame", get("scene_bench/ThreeFrame", 1e6), "us", 100, false},
      {"scene four, mean frame", get("scene_bench/FourFrame", 1e6), "us", 100, false},
      {"scene five, mean frame", get("scene_bench/FiveFrame", 1e6), "us", 100, false},
      {"frame finishing, plain, presentation included", get("finish_bench/Plain", 1e6), "us", 0, false},
      {"frame finishing, glare and blur", get("finish_bench/GlareAndBlur", 1e6), "us", 0, false},
      {"  glare", get("BM_GlareH", 1e6), "us", 0, false},
      {"  blur", get("BM_BlurH", 1e6), "us", 0, false},
      {"  fade by a colour", get("BM_SubColor", 1e6), "us", 0, false},
      {"  whole-frame copy", get("BM_CopyAll", 1e6), "us", 0, false},
      {"full keyless cycle in process, presentations/s", rate(get("BM_HeadlessCycle", 1)), "/s", 20000, true},
      {late_start.c_str(), get("BM_SeekToEndOfFirstCycle", 1e3), "ms", 500, false},
      {"seek 1 min in (3 000 presentations): Right, the worst of five", counter("seek_bench/OneMinute:right_max_ms", 1), "ms", 100, false},
      {"  Right, nothing prepared ahead", counter("seek_bench/OneMinuteUnprepared:right_max_ms", 1), "ms", 0, false},
      {"  Left, the worst of five", counter("seek_bench/OneMinute:left_max_ms", 1), "ms", 100, false},
      {"  Home", counter("seek_bench/OneMinute:home_ms", 1), "ms", 100, false},
      {"seek 15 min in (45 000): Right", counter("seek_bench/FifteenMinutes:right_max_ms", 1), "ms", 100, false},
      {"  Right, nothing prepared ahead", counter("seek_bench/FifteenMinutesUnprepared:right_max_ms", 1), "ms", 0, false},
      {"  Left", counter("seek_bench/FifteenMinutes:left_max_ms", 1), "ms", 100, false},
      {"  Home", counter("seek_bench/FifteenMinutes:home_ms", 1), "ms", 100, false},
      {"seek 1 h in (180 000): Right", counter("seek_bench/OneHour:right_max_ms", 1), "ms", 100, false},
      {"  Right, nothing prepared ahead", counter("seek_bench/OneHourUnprepared:right_max_ms", 1), "ms", 0, false},
      {"  Left", counter("seek_bench/OneHour:left_max_ms", 1), "ms", 100, false},
      {"  Home", counter("seek_bench/OneHour:home_ms", 1), "ms", 100, false},
      {"a kept copy of the whole show, size", counter("BM_ShowCopy:bytes", 1.0 / 1048576), "MiB", 0, false},
      {"  kept and put back (storage reused)", get("BM_ShowCopy", 1e6), "us", 0, false},
      {"full keyless cycle as a process, presentations/s",
       whole > 0 && start > 0 ? rate(whole - start) : -1, "/s", 20000, true},
      {cycle.c_str(), get("release_bench/StartUpAndCycle", 1e3), "ms", 0, false},
      {"  the previous release, same run", counter("release_bench/StartUpAndCycle:base_best_s", 1e3), "ms", 0,
       false},
      {"  against the previous release, medians of the same run",
       counter("release_bench/StartUpAndCycle:median_ratio", 100), "%", 75, false},
      {"start-up and cycle, the page in headless Chromium, the show's own time", get("page_bench/StartUpAndCycle", 1e3),
       "ms", 0, false},
      {"  the native program, same run", counter("page_bench/StartUpAndCycle:native_best_s", 1e3), "ms", 0, false},
      {"  against the native program, medians of the same run",
       counter("page_bench/StartUpAndCycle:median_ratio", 100), "%", 135, false},
      {"seek to the end of the first cycle, the page", get("page_bench/Seek", 1e3), "ms", 0, false},
      {"  the native program, same run", counter("page_bench/Seek:native_best_s", 1e3), "ms", 0, false},
      {"  against the native program, medians of the same run", counter("page_bench/Seek:median_ratio", 100), "%",
       150, false},
      {"start-up and cycle, the Windows exe under Wine, CPU", wine > 0 ? wine * 1e3 : -1, "ms", 0, false},
      {"  against the Linux build as a process, Wine's own start left out",
       wine > 0 && wine_start > 0 && whole > 0 ? 100 * (wine - wine_start) / whole : -1, "%", 115, false},
      {"  Wine's own start and loading (--version), CPU", get("wine_bench/Version", 1e3), "ms", 0, false},
      {"screensaver, --root on an Xvfb 1024 x 768, scenes 2 to 5, CPU",
       counter("saver_bench/Screen1024x768:cpu_percent", 1), "%", 5, false},
      {"  the same on a 1920 x 1080 screen", counter("saver_bench/Screen1920x1080:cpu_percent", 1), "%", 5,
       false},
  };
  // The ratio is the figure over its goal: below 1 meets an upper bound,
  // above 1 a lower one.
  std::printf("\n%-68s %12s %12s %8s  %s\n", "figure", "measured", "goal", "ratio", "");
  for (const Row& r : rows) {
    char measured[32] = "-", goal[32] = "", ratio[16] = "";
    // One decimal below 100, none from there up: 42.34 prints as 42.3 and 123.4 as 123.
    if (r.value >= 0) std::snprintf(measured, sizeof measured, "%.*f %s", r.value < 100 ? 1 : 0, r.value, r.unit);
    if (r.goal > 0) std::snprintf(goal, sizeof goal, "%s %.0f %s", r.at_least ? ">" : "<", r.goal, r.unit);
    if (r.goal > 0 && r.value >= 0) std::snprintf(ratio, sizeof ratio, "%.2f", r.value / r.goal);
    // Compares the unrounded value, and strictly: exactly 8 ms against a goal of 8 is NOT MET,
    // while 7.96 prints as 8.0 and is met. Rows without a goal or a measurement get no verdict.
    const char* verdict = r.goal <= 0 || r.value < 0 ? ""
                          : (r.at_least ? r.value > r.goal : r.value < r.goal) ? "met" : "NOT MET";
    std::printf("%-68s %12s %12s %8s  %s\n", r.figure, measured, goal, ratio, verdict);
  }
}
}  // namespace

// Initialize takes the library's own flags out of argv, so whatever is left is unknown and ends
// the run with 1. Missed goals and skipped benchmarks do not change the exit code, which stays 0.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Runs last because the maps are complete only once every selected benchmark has reported.
  print_table(reporter.best, reporter.counters);
  return 0;
}
