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
#include "run/seek.hpp"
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

Recording record(int64_t start, int64_t frames, const std::string& keys = "", bool prepare_ahead = false) {
  PlatformOptions o = headless_options(frames, keys);
  o.start = start;
  o.prepare_ahead = prepare_ahead;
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
  // And with a copy of the show prepared ahead, as a window has one.
  for (const bool prepared : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (prepared ? ", prepared ahead" : ""));
    const int64_t last = c.target + 60;
    const Recording seeking = record(1, last, c.keys, prepared);
    const Recording started = record(c.target, last, c.same_as);
    for (int64_t p = c.target; p <= last; ++p)
      ASSERT_EQ(seeking.frames.at(p), started.frames.at(p)) << "presentation " << p << " differs";
    // The sound after the seek is the started run's.
    ASSERT_GE(seeking.sound.size(), started.sound.size());
    EXPECT_TRUE(std::equal(started.sound.begin(), started.sound.end(),
                           seeking.sound.end() - std::ptrdiff_t(started.sound.size())));
  }
}

namespace {
// `part` holds exactly `whole`'s presentations of the listed spans.
void expect_spans(const Recording& whole, const Recording& part,
                  const std::vector<std::pair<int64_t, int64_t>>& spans) {
  size_t count = 0;
  for (const auto& [from, to] : spans) {
    count += size_t(to - from + 1);
    for (int64_t p = from; p <= to; ++p) {
      ASSERT_TRUE(part.frames.count(p)) << "no presentation " << p;
      ASSERT_EQ(part.frames.at(p), whole.frames.at(p)) << "presentation " << p << " differs";
    }
  }
  EXPECT_EQ(part.frames.size(), count);
}

// The sound after the last seek, `last` (the last span shown), is the
// whole run's from there on.
void expect_last_span_sound(const Recording& whole, const Recording& part,
                            const std::pair<int64_t, int64_t>& last) {
  const size_t tail = size_t(last.second - last.first + 1) * per_presentation;
  ASSERT_GE(part.sound.size(), tail);
  EXPECT_TRUE(std::equal(part.sound.end() - std::ptrdiff_t(tail), part.sound.end(),
                         whole.sound.begin() + std::ptrdiff_t(size_t(last.first - 1) * per_presentation)));
}
}  // namespace

// Right plays the show on unseen, so what it shows after is what a run
// without the key shows; from the start-up or a grey fade it goes to the
// next scene's first frame. Seeks in the script of a late start move the
// show, but nothing before the start is shown or captured.
TEST(Seek, EdgesOfASeek) {
  struct Case {
    const char* what;
    std::string keys;
    int64_t start, frames;
    std::vector<std::pair<int64_t, int64_t>> shown;
  };
  const int64_t one = scene_first(0), two = scene_first(1), three = scene_first(2);
  const Case cases[] = {
      {"Right in the start-up: scene one", "50:right", 1, one + 30, {{1, 50}, {one, one + 30}}},
      {"Right in scene two's grey fade: scene two", std::to_string(two - 22) + ":right", 1, two + 10,
       {{1, two - 22}, {two, two + 10}}},
      {"a second Right during the first's fast run: a scene more", "300:right,300:right", 1, three + 10,
       {{1, 300}, {three, three + 10}}},
      {"Home before a late start: the start still holds", "1500:home", 2000, 2100, {{2000, 2100}}},
      {"Left before a late start", "1500:left", 2000, 2100, {{2000, 2100}}},
      {"Right before a late start, to a scene past it", "500:right", 1000, two + 20, {{two, two + 20}}},
  };
  const Recording whole = record(1, std::max<int64_t>(three + 20, 2100));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Recording part = record(c.start, c.frames, c.keys);
    expect_spans(whole, part, c.shown);
    expect_last_span_sound(whole, part, c.shown.back());
  }
}

namespace {
// Presses keys mid-run as the window gives them: each (presentation, key,
// repeat) once, right after that presentation is first shown.
class Presser final : public CaptureSink {
 public:
  struct Press {
    int64_t after;
    int32_t vk;
    bool repeat;
  };
  explicit Presser(std::vector<Press> presses) : presses_(std::move(presses)) {}
  std::vector<int64_t> shown;
  void frame(const uint32_t*, int32_t, int32_t) override {
    const int64_t n = sys_presentations() + 1;
    shown.push_back(n);
    for (Press& p : presses_) {
      if (p.after != n) continue;
      p.after = 0;
      BackendEvent e;
      e.kind = BackendEvent::key_down;
      e.vk = p.vk;
      e.repeat = p.repeat;
      sys_take_event(e);
    }
  }

 private:
  std::vector<Press> presses_;
};
}  // namespace

// A held key's repeats never queue a seek: during a seek they are dropped,
// after it each moves one scene.
TEST(Seek, ARepeatNeverQueuesASeek) {
  const int64_t two = scene_first(1), three = scene_first(2);
  Presser presser({{300, vk::right, false}, {300, vk::right, true}, {300, vk::right, true},
                   {two, vk::right, true}, {three + 5, vk::left, false}, {three + 5, vk::left, true}});
  ASSERT_EQ(run_show(headless_options(three + 20), &presser), 0);
  std::vector<int64_t> jumps;  // where the shown numbers do not follow on
  for (size_t i = 1; i < presser.shown.size(); ++i)
    if (presser.shown[i] != presser.shown[i - 1] + 1) jumps.push_back(presser.shown[i]);
  // Right at 300: scene two, once; the repeat at its first frame: scene
  // three; Left early in scene three, once: scene two.
  EXPECT_EQ(jumps, (std::vector<int64_t>{two, three, two}));
}

// A 'p' in the script before a late start that nothing ends: one line and
// status 2, before the run where the script shows it, at the pause
// otherwise; the two say the same.
TEST(Seek, AScriptedPauseBeforeTheStart) {
  struct Case {
    std::string keys;
    int64_t start;
    bool reached;
    bool told_before;  // options_start_reachable already tells
  };
  const int64_t one = scene_first(0);
  const Case cases[] = {
      {"300:p", 400, false, true},
      {"300:p,305:w,310:p", 400, true, true},
      {"50:p", one - 10, true, true},
      {std::to_string(one) + ":p", one + 2, false, true},
      {std::to_string(one) + ":p", one + 1, true, true},
      {std::to_string(one + 5) + ":space,300:p", 2000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys + " to " + std::to_string(c.start));
    PlatformOptions o = headless_options(c.start + 20, c.keys);
    o.start = c.start;
    std::string before;
    const bool model = options_start_reachable(o, {show_scene_spans(), show_cycle_presentations()}, before);
    EXPECT_EQ(model, c.reached || !c.told_before) << before;
    Recording r;
    testing::internal::CaptureStderr();
    const int status = run_show(o, &r);
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.reached) {
      EXPECT_EQ(status, 0);
      EXPECT_FALSE(r.frames.empty());
      continue;
    }
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(r.frames.empty());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    if (c.told_before) {
      EXPECT_EQ(said, "zantrivo: " + before + "\n");
    }
  }
}

// With a copy of the show prepared ahead between frames, as a window makes
// one in its idle time, Right puts back the next scene's first frame it
// made: what follows is still what a run without the key shows, sound
// included, and Left goes back to it as to any scene's beginning. Keys
// the copy did not have, the script's among them, make Right play on from
// where the show stands instead.
TEST(Seek, RightFindsTheNextSceneMadeAhead) {
  struct Case {
    const char* what;
    std::string keys;
    int64_t frames;
    std::vector<std::pair<int64_t, int64_t>> shown;  // empty: compared with a run with the same keys
    int32_t prepared;
  };
  const int64_t one = scene_first(0), two = scene_first(1), three = scene_first(2), four = scene_first(3),
                five = scene_first(4);
  const int64_t again = show_cycle_presentations() + one;
  const auto at = [](int64_t p, const char* key) { return std::to_string(p) + ":" + key; };
  const Case cases[] = {
      {"Right in each scene", at(one + 300, "right") + "," + at(two + 30, "right") + "," + at(three + 700, "right") +
           "," + at(four + 10, "right") + "," + at(five + 200, "right"), again + 20,
       {{1, one + 300}, {two, two + 30}, {three, three + 700}, {four, four + 10}, {five, five + 200}, {again, again + 20}},
       5},
      {"Right, then Left back to where Right went", at(one + 300, "right") + "," + at(two + 200, "left"), two + 260,
       {{1, one + 300}, {two, two + 260}}, 1},
      {"a 'w' before the Right: the copy is made again after it", at(one + 300, "w") + "," + at(one + 500, "right"),
       two + 40, {}, 1},
      {"a 'w' due before the next scene: Right plays on instead", at(one + 300, "right") + "," + at(one + 320, "w"),
       two + 40, {}, 0},
  };
  const Recording whole = record(1, again + 40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Recording part = record(1, c.frames, c.keys, true);
    EXPECT_EQ(seek_prepared_rights(), c.prepared);
    if (c.shown.empty()) {
      // The same keys, nothing prepared: the same frames and sound.
      const Recording plain = record(1, c.frames, c.keys);
      EXPECT_EQ(part.frames, plain.frames);
      EXPECT_EQ(part.sound, plain.sound);
      continue;
    }
    expect_spans(whole, part, c.shown);
    expect_last_span_sound(whole, part, c.shown.back());
  }
}
