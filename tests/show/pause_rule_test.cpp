// A pause ended by a scripted key never pulls the key after it early: the
// keys after a pause keep the script's own timing, so a 'w' changes the
// picture and an 'o' the music exactly where they would without the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sha256.hpp"
#include "show_harness.hpp"

namespace {
struct Played {
  std::vector<std::string> frames;  // digest of each presentation
  std::vector<int16_t> sound;
};

class Recorder final : public CaptureSink {
 public:
  explicit Recorder(Played* run) : run_(run) {}
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    Sha256 s;
    s.add(reinterpret_cast<const uint8_t*>(pixels), size_t(w) * size_t(h) * 4);
    run_->frames.push_back(s.hex());
  }
  void audio(const int16_t* samples, int32_t count) override {
    run_->sound.insert(run_->sound.end(), samples, samples + count);
  }

 private:
  Played* run_;
};

Played play(int64_t frames, const std::string& keys) {
  Played r;
  Recorder rec(&r);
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
}  // namespace

TEST(PauseRule, TheKeyAfterAResumingKeyKeepsItsPresentation) {
  // Well into scene one, its bar then held or not for the scene after it.
  const int64_t frames = 1400;
  const Played plain = play(frames, "");
  const Played w_alone = play(frames, "900:w");
  const Played o_alone = play(frames, "900:o");
  const int64_t w_at = first_difference(plain.frames, w_alone.frames);
  const int64_t o_at = first_difference(plain.sound, o_alone.sound);
  ASSERT_GT(w_at, 900);
  ASSERT_GT(o_at, 0);
  const struct {
    const char* pause;  // paused at 300, resumed by a later key or one at the same presentation
  } pauses[] = {{"300:p,400:p"}, {"300:p,300:p"}};
  for (const auto& p : pauses) {
    const Played paused = play(frames, p.pause);
    const Played w = play(frames, std::string(p.pause) + ",900:w");
    const Played o = play(frames, std::string(p.pause) + ",900:o");
    EXPECT_EQ(first_difference(paused.frames, w.frames), w_at) << p.pause << ",900:w";
    EXPECT_EQ(first_difference(paused.sound, o.sound), o_at) << p.pause << ",900:o";
  }
}
