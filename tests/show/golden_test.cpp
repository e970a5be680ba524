// Golden digests: two whole cycles with the start-up, keyless and with a key
// script that uses every command, hashed frame by frame (the RGB bytes a
// frame dump holds) and, for the sound, the whole --wav file, with SHA-256.
// The expected lists are committed under tests/golden/. Each list is checked
// in ranges of presentations, one test case each so that they run side by
// side: a case plays the show from its start to the end of its range and
// hashes that range; the last one also holds the sound and the list's own
// digest. After a deliberate change of output, remake them with
//   ZANTRIVO_REGEN_GOLDEN=1 build/tests/zantrivo_tests --gtest_filter='Golden.*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "outputs/sha256.hpp"
#include "outputs/wav_capture.hpp"
#include "show_harness.hpp"

namespace {
const int64_t presentations = show_startup_presentations + 2 * show_cycle_presentations();  // start-up and two cycles
// The ranges' length: hashing, not playing, is most of a case's time.
constexpr int64_t range_length = 2500;

// Space in the middle of scene one; the scroll text, rasters, both frame
// rates, the rate display, blur, fade, glare, held music across a scene
// change, a pause and its end, and the background four times round.
const char* const key_script =
    "200:8,300:1,330:1,400:4,430:4,500:w,510:w,520:w,530:w,600:space,700:6,760:5,"
    "800:b,830:b,860:g,890:g,1500:f,1530:f,1600:o,3000:o,3500:p,3500:p";

struct Digests {
  std::vector<std::string> frames;  // of presentations first, first + 1, ...
  int64_t presented = 0;
  std::string wav;  // of a run to the end only
};

// Hashes the presentations from `first` to `last`; the sound goes to `wav`
// when there is one.
class DigestSink : public CaptureSink {
 public:
  DigestSink(int64_t first, int64_t last, WavCapture* wav) : first_(first), last_(last), wav_(wav) {}
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    ++presented;
    if (wav_) wav_->frame(pixels, w, h);
    if (presented < first_ || presented > last_) return;
    frames.push_back(sha256_rgb_hex(pixels, size_t(w) * size_t(h)));
  }
  void audio(const int16_t* samples, int32_t count) override {
    if (wav_) wav_->audio(samples, count);
  }
  bool finish(int status) override { return !wav_ || wav_->finish(status); }
  std::vector<std::string> frames;
  int64_t presented = 0;

 private:
  int64_t first_, last_;
  WavCapture* wav_;
};

// Plays presentations 1 to `last` and hashes `first` to `last`; a run to
// the end captures the sound too.
Digests run(const std::string& keys, const std::string& name, int64_t first, int64_t last) {
  const bool whole = last == presentations;
  // The process id keeps runs of other builds on this machine out of it.
  const std::string wav_path = testing::TempDir() + "golden-" + name + "-" + std::to_string(::getpid()) + ".wav";
  WavCapture wav;
  if (whole) {
    std::string error;
    EXPECT_TRUE(wav.open(wav_path, error)) << error;
  }
  DigestSink sink(first, last, whole ? &wav : nullptr);
  EXPECT_EQ(run_show(headless_options(last, keys), &sink), 0);
  Digests d{sink.frames, sink.presented, ""};
  if (whole) {
    std::ifstream in(wav_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Sha256 s;
    s.add(bytes.data(), bytes.size());
    std::remove(wav_path.c_str());
    d.wav = s.hex();
  }
  return d;
}

std::string golden_path(const std::string& name) {
  return std::string(ZANTRIVO_SOURCE_DIR) + "/tests/golden/" + name + ".sha256";
}

// One line a presentation ("P digest"), then the sound and a digest of the
// whole list, so a mismatch can name the first presentation that differs.
std::string list_digest(const std::vector<std::string>& frames, const std::string& wav) {
  Sha256 s;
  for (const std::string& f : frames) s.add(f.data(), f.size());
  s.add(wav.data(), wav.size());
  return s.hex();
}

void write_golden(const std::string& name, const std::string& keys, const Digests& d) {
  std::ofstream out(golden_path(name));
  out << "# " << presentations << " presentations of a headless run with keys: "
      << (keys.empty() ? "none" : keys) << "\n";
  for (size_t i = 0; i < d.frames.size(); ++i) out << i + 1 << " " << d.frames[i] << "\n";
  out << "wav " << d.wav << "\n" << "all " << list_digest(d.frames, d.wav) << "\n";
}

struct Range {
  const char* name;
  const char* keys;
  int64_t first, last;
};

// Every list in ranges of range_length presentations, the last range to
// the end.
std::vector<Range> ranges() {
  std::vector<Range> out;
  for (const auto& [name, keys] : {std::pair{"keyless", ""}, std::pair{"every-command", key_script}})
    for (int64_t first = 1; first <= presentations; first += range_length)
      out.push_back({name, keys, first, std::min(first + range_length - 1, presentations)});
  return out;
}

// As the ctest case's name: Golden.TwoCycles/keyless_1_to_2500.
void PrintTo(const Range& r, std::ostream* os) {
  for (const char* c = r.name; *c; ++c) *os << (*c == '-' ? '_' : *c);
  *os << "_" << r.first << "_to_" << r.last;
}

class Golden : public testing::TestWithParam<Range> {};
}  // namespace

TEST_P(Golden, TwoCycles) {
  const Range& r = GetParam();
  const bool regen = std::getenv("ZANTRIVO_REGEN_GOLDEN") != nullptr;
  if (regen && r.last != presentations) GTEST_SKIP() << "the last range's case writes " << golden_path(r.name);
  const Digests d = run(r.keys, r.name, regen ? 1 : r.first, r.last);
  ASSERT_EQ(d.presented, r.last);
  ASSERT_EQ(int64_t(d.frames.size()), r.last - (regen ? 1 : r.first) + 1);
  if (regen) {
    write_golden(r.name, r.keys, d);
    GTEST_SKIP() << "wrote " << golden_path(r.name);
  }
  std::ifstream in(golden_path(r.name));
  ASSERT_TRUE(in) << "no " << golden_path(r.name);
  std::map<std::string, std::string> want;
  std::vector<std::string> listed;  // the list's frame digests, in order
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    want[line.substr(0, space)] = line.substr(space + 1);
    if (std::isdigit(uint8_t(line[0]))) listed.push_back(line.substr(space + 1));
  }
  for (int64_t p = r.first; p <= r.last; ++p) {
    const std::string key = std::to_string(p);
    ASSERT_EQ(want[key], d.frames[size_t(p - r.first)]) << "presentation " << key << " is the first that differs";
  }
  if (r.last != presentations) return;
  EXPECT_EQ(want["wav"], d.wav) << "the sound differs";
  // Every range matched its lines, so the run's list digest is the list's.
  ASSERT_EQ(listed.size(), size_t(presentations));
  EXPECT_EQ(want["all"], list_digest(listed, d.wav));
}

INSTANTIATE_TEST_SUITE_P(, Golden, testing::ValuesIn(ranges()));
