// Golden digests: two whole cycles with the start-up, keyless and with a key
// script that uses every command, hashed frame by frame (the RGB bytes a
// frame dump holds) and, for the sound, the whole --wav file, with SHA-256.
// The expected lists are committed under tests/golden/. After a deliberate
// change of output, remake them with
//   ZANTRIVO_REGEN_GOLDEN=1 build/tests/zantrivo_tests --gtest_filter='Golden.*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/capture/wav_capture.hpp"
#include "platform/sha256.hpp"
#include "show_harness.hpp"

namespace {
constexpr int64_t presentations = 97 + 2 * 4846;  // start-up and two cycles

// Space in the middle of scene one; the scroll text, rasters, both frame
// rates, the rate display, blur, fade, glare, held music across a scene
// change, a pause and its end, and the background four times round.
const char* const key_script =
    "200:8,300:1,330:1,400:4,430:4,500:w,510:w,520:w,530:w,600:space,700:6,760:5,"
    "800:b,830:b,860:g,890:g,1500:f,1530:f,1600:o,3000:o,3500:p,3500:p";

struct Digests {
  std::vector<std::string> frames;
  std::string wav;
};

class DigestSink : public CaptureSink {
 public:
  explicit DigestSink(WavCapture* wav) : wav_(wav) {}
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    rgb_.resize(size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
      rgb_[3 * i] = uint8_t(pixels[i] >> 16);
      rgb_[3 * i + 1] = uint8_t(pixels[i] >> 8);
      rgb_[3 * i + 2] = uint8_t(pixels[i]);
    }
    Sha256 s;
    s.add(rgb_.data(), rgb_.size());
    frames.push_back(s.hex());
    wav_->frame(pixels, w, h);
  }
  void audio(const int16_t* samples, int32_t count) override { wav_->audio(samples, count); }
  bool finish(int status) override { return wav_->finish(status); }
  std::vector<std::string> frames;

 private:
  WavCapture* wav_;
  std::vector<uint8_t> rgb_;
};

Digests run(const std::string& keys, const std::string& name) {
  // The process id keeps runs of other builds on this machine out of it.
  const std::string wav_path = testing::TempDir() + "golden-" + name + "-" + std::to_string(::getpid()) + ".wav";
  WavCapture wav;
  std::string error;
  EXPECT_TRUE(wav.open(wav_path, error)) << error;
  DigestSink sink(&wav);
  EXPECT_EQ(run_show(headless_options(presentations, keys), &sink), 0);
  std::ifstream in(wav_path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Sha256 s;
  s.add(bytes.data(), bytes.size());
  std::remove(wav_path.c_str());
  return {sink.frames, s.hex()};
}

std::string golden_path(const std::string& name) {
  return std::string(ZANTRIVO_SOURCE_DIR) + "/tests/golden/" + name + ".sha256";
}

// One line a presentation ("P digest"), then the sound and a digest of the
// whole list, so a mismatch can name the first presentation that differs.
std::string list_digest(const Digests& d) {
  Sha256 s;
  for (const std::string& f : d.frames) s.add(f.data(), f.size());
  s.add(d.wav.data(), d.wav.size());
  return s.hex();
}

void write_golden(const std::string& name, const std::string& keys, const Digests& d) {
  std::ofstream out(golden_path(name));
  out << "# " << presentations << " presentations of a headless run with keys: "
      << (keys.empty() ? "none" : keys) << "\n";
  for (size_t i = 0; i < d.frames.size(); ++i) out << i + 1 << " " << d.frames[i] << "\n";
  out << "wav " << d.wav << "\n" << "all " << list_digest(d) << "\n";
}

void check(const std::string& name, const std::string& keys) {
  const Digests d = run(keys, name);
  ASSERT_EQ(d.frames.size(), size_t(presentations));
  if (std::getenv("ZANTRIVO_REGEN_GOLDEN")) {
    write_golden(name, keys, d);
    GTEST_SKIP() << "wrote " << golden_path(name);
  }
  std::ifstream in(golden_path(name));
  ASSERT_TRUE(in) << "no " << golden_path(name);
  std::map<std::string, std::string> want;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    want[line.substr(0, space)] = line.substr(space + 1);
  }
  for (size_t i = 0; i < d.frames.size(); ++i) {
    const std::string p = std::to_string(i + 1);
    ASSERT_EQ(want[p], d.frames[i]) << "presentation " << p << " is the first that differs";
  }
  EXPECT_EQ(want["wav"], d.wav) << "the sound differs";
  EXPECT_EQ(want["all"], list_digest(d));
}
}  // namespace

TEST(Golden, Sha256KnownAnswers) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& [text, digest] : cases) {
    Sha256 s;
    s.add(text.data(), text.size());
    EXPECT_EQ(s.hex(), digest) << text;
  }
  Sha256 split, whole;  // fed in uneven pieces, the same digest
  std::string million(1000000, 'a');
  for (size_t at = 0; at < million.size(); at += 777) split.add(million.data() + at, std::min<size_t>(777, million.size() - at));
  whole.add(million.data(), million.size());
  const std::string d = whole.hex();
  EXPECT_EQ(d, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_EQ(split.hex(), d);
}

TEST(Golden, TwoCyclesKeyless) { check("keyless", ""); }
TEST(Golden, TwoCyclesWithEveryCommand) { check("every-command", key_script); }
