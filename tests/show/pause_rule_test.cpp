// A pause ended by a scripted key never pulls the key after it early: the
// keys after a pause keep the script's own timing, so a 'w' changes the
// picture and an 'o' the music exactly where they would without the pause.
// One test case a pause and key, so that they run side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show_harness.hpp"

namespace {
struct Played {
  std::vector<uint64_t> frames;  // hash of each presentation
  std::vector<int16_t> sound;
};

// Only what a case compares.
class Recorder final : public CaptureSink {
 public:
  Recorder(Played* run, bool frames) : run_(run), frames_(frames) {}
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    if (!frames_) return;
    run_->frames.push_back(frame_hash(pixels, w, h));
  }
  void audio(const int16_t* samples, int32_t count) override {
    if (!frames_) run_->sound.insert(run_->sound.end(), samples, samples + count);
  }

 private:
  Played* run_;
  bool frames_;
};

// Well into scene one, its bar then held or not for the scene after it.
constexpr int64_t frames = 1400;

Played play(const std::string& keys, bool pictures) {
  Played r;
  Recorder rec(&r, pictures);
  EXPECT_EQ(run_show(headless_options(frames, keys), &rec), 0) << keys;
  return r;
}

// The first presentation (from 1), or sample, at which two runs differ.
template <typename T>
int64_t first_difference(const std::vector<T>& a, const std::vector<T>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return int64_t(i) + 1;
  return a.size() == b.size() ? -1 : int64_t(n) + 1;
}

struct Case {
  const char* name;
  const char* pause;  // paused at 300, resumed by a later key or one at the same presentation
  const char* key;    // 'w' changes the picture, 'o' the music
};

// As the ctest case's name: PauseRule.TheKeyAfterAResumingKeyKeepsItsPresentation/w_after_a_later_resume.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PauseRule : public testing::TestWithParam<Case> {};
}  // namespace

TEST_P(PauseRule, TheKeyAfterAResumingKeyKeepsItsPresentation) {
  const Case& c = GetParam();
  const bool pictures = std::string(c.key) == "900:w";
  // Where the key makes its change without a pause.
  const Played plain = play("", pictures);
  const Played alone = play(c.key, pictures);
  const Played paused = play(c.pause, pictures);
  const Played keyed = play(std::string(c.pause) + "," + c.key, pictures);
  if (pictures) {
    const int64_t w_at = first_difference(plain.frames, alone.frames);
    ASSERT_GT(w_at, 900);
    EXPECT_EQ(first_difference(paused.frames, keyed.frames), w_at) << c.pause << "," << c.key;
  } else {
    const int64_t o_at = first_difference(plain.sound, alone.sound);
    ASSERT_GT(o_at, 0);
    EXPECT_EQ(first_difference(paused.sound, keyed.sound), o_at) << c.pause << "," << c.key;
  }
}

INSTANTIATE_TEST_SUITE_P(, PauseRule,
                         testing::Values(Case{"w_after_a_later_resume", "300:p,400:p", "900:w"},
                                         Case{"o_after_a_later_resume", "300:p,400:p", "900:o"},
                                         Case{"w_after_a_resume_at_once", "300:p,300:p", "900:w"},
                                         Case{"o_after_a_resume_at_once", "300:p,300:p", "900:o"}));
