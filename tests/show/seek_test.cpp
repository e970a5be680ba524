// Seeking: a run started at P (--start, --start-scene) shows a run from the
// beginning's presentations P on and plays its samples from P on; a seek
// key replays the keys logged before its target, so what follows is what
// a run that started there after the same keys shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "show_harness.hpp"

namespace {
// Each presented frame by its number (a later one of the same number, after
// a seek back, in its place) with the frame timer's count as it showed (-1
// before the timer), and every sample played, in order.
class Recording : public CaptureSink {
 public:
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    frames[sys_presentations() + 1] = frame_hash(pixels, w, h);
    counts[sys_presentations() + 1] = g_show.timer ? g_show.timer->frame_count : -1;
  }
  void audio(const int16_t* samples, int32_t count) override { sound.insert(sound.end(), samples, samples + count); }
  std::map<int64_t, uint64_t> frames;
  std::map<int64_t, int32_t> counts;
  std::vector<int16_t> sound;
};

Recording record(int64_t start, int64_t frames, const std::string& keys = "") {
  PlatformOptions o = headless_options(frames, keys);
  o.start = start;
  Recording r;
  EXPECT_EQ(run_show(o, &r), 0);
  return r;
}

constexpr size_t per_presentation = size_t(headless_samples_per_presentation);

// `part` holds exactly `whole`'s presentations from `from` to `to`.
void expect_frames(const Recording& whole, const Recording& part, int64_t from, int64_t to) {
  ASSERT_EQ(part.frames.size(), size_t(to - from + 1));
  for (int64_t p = from; p <= to; ++p) {
    ASSERT_TRUE(part.frames.count(p)) << "no presentation " << p;
    ASSERT_EQ(part.frames.at(p), whole.frames.at(p)) << "presentation " << p << " differs";
  }
}

struct LateStart {
  const char* what;
  std::string keys;
  int64_t start, frames;
};

// Scene two's first frame; scene three of the second cycle starts one
// cycle after the first's.
const int64_t scene_two = scene_first(1);
const int64_t second_scene_three = show_cycle_presentations() + scene_first(2);

const LateStart late_starts[] = {
    {"the first frame of scene two", "", scene_two, scene_two + 38},
    {"inside scene two's grey fade", "", scene_two - 22, scene_two + 8},
    {"inside the start-up", "", 40, 140},
    {"the first presentation", "", 1, 60},
    {"the last presentation", "", 1300, 1300},
    {"the second cycle, in scene three", "", second_scene_three + 10, second_scene_three + 40},
    {"inside a pause of the key script", "300:p,305:w,310:p", 301, 340},
    {"after a Space and a switch", "200:space,240:g,260:4", 400, 440},
};

// One test case for each key script of the table: the rows that share a
// script share its whole run, and the scripts run side by side.
struct Script {
  std::string keys;
};

std::vector<Script> scripts() {
  std::vector<Script> out;
  for (const auto& c : late_starts)
    if (std::none_of(out.begin(), out.end(), [&](const Script& s) { return s.keys == c.keys; }))
      out.push_back({c.keys});
  return out;
}

// As the ctest case's name: SeekLateStart.ShowsAndPlays.../keys_300_p_305_w_310_p.
void PrintTo(const Script& s, std::ostream* os) {
  if (s.keys.empty()) *os << "keyless";
  else *os << "keys_";
  for (char c : s.keys) *os << (std::isalnum(uint8_t(c)) ? c : '_');
}

class SeekLateStart : public testing::TestWithParam<Script> {};
}  // namespace

TEST_P(SeekLateStart, ShowsAndPlaysWhatAWholeRunDoesFromThere) {
  const std::string& keys = GetParam().keys;
  const Recording w = record(1, show_record_presentations() + scene_first(2), keys);
  for (const auto& c : late_starts) {
    if (c.keys != keys) continue;
    SCOPED_TRACE(c.what);
    const Recording part = record(c.start, c.frames, c.keys);
    expect_frames(w, part, c.start, c.frames);
    const size_t from = size_t(c.start - 1) * per_presentation;
    ASSERT_EQ(part.sound.size(), size_t(c.frames - c.start + 1) * per_presentation);
    EXPECT_TRUE(std::equal(part.sound.begin(), part.sound.end(), w.sound.begin() + std::ptrdiff_t(from)));
  }
}

INSTANTIATE_TEST_SUITE_P(, SeekLateStart, testing::ValuesIn(scripts()));

TEST(Seek, EachSceneByNumber) {
  const Recording whole = record(1, show_record_presentations());
  const std::vector<int64_t> starts = show_scene_starts();
  // Where the run's scenes start by the frame timer: a scene's grey fade
  // and its first frame show the count of the scene frames before it, and
  // its second frame counts one more.
  std::vector<int64_t> counted;
  int32_t before = 0;
  for (const Scene* scene : show_scenes) {
    int64_t last = 0;
    for (auto [p, count] : whole.counts)
      if (count == before) last = p;
    counted.push_back(last);
    before += scene->frames;
  }
  ASSERT_EQ(starts, counted);
  for (int32_t n = 1; n <= int32_t(starts.size()); ++n) {
    SCOPED_TRACE(n);
    PlatformOptions o = headless_options(starts[size_t(n) - 1] + 20);
    o.start_scene = n;
    std::string error;
    ASSERT_TRUE(options_resolve_start(o, starts, error)) << error;
    Recording part;
    ASSERT_EQ(run_show(o, &part), 0);
    expect_frames(whole, part, starts[size_t(n) - 1], o.frames);
  }
}

// Space at 500 ends scene one with presentation 501; scene two's grey fade
// follows, then its first frame, `two`. Each seek key in the script acts
// at its pump, replaying the keys pumped before the target: what follows
// the seek is what a run that starts at the target with those keys shows,
// sound included.
TEST(Seek, SeekKeysReplayTheKeysBeforeTheirTarget) {
  struct Case {
    const char* what;
    std::string keys, same_as;
    int64_t target;
  };
  const int64_t two = 501 + show_fade_frames + 1;
  const Case cases[] = {
      {"Left, back to the start of the current scene", "500:space,700:left", "500:space", two},
      {"Left undoes a 'w' after the target", "500:space,600:w,700:left", "500:space", two},
      {"Left keeps a 'w' before the target", "300:w,500:space,700:left", "300:w,500:space", two},
      {"Left early in a scene goes to the one before", "500:space,560:left", "", scene_first(0)},
      {"Right, to the next scene's first frame", "500:space,600:right", "500:space", two + show_scenes[1]->frames},
      {"Right from a pause, which it ends", "300:p,301:right", "", scene_first(1)},
      {"Home", "300:w,500:space,800:home", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t last = c.target + 60;
    const Recording seeking = record(1, last, c.keys);
    const Recording started = record(c.target, last, c.same_as);
    for (int64_t p = c.target; p <= last; ++p)
      ASSERT_EQ(seeking.frames.at(p), started.frames.at(p)) << "presentation " << p << " differs";
    // The sound after the seek is the started run's.
    ASSERT_GE(seeking.sound.size(), started.sound.size());
    EXPECT_TRUE(std::equal(started.sound.begin(), started.sound.end(),
                           seeking.sound.end() - std::ptrdiff_t(started.sound.size())));
  }
}
