/*
 * Checks that chosen presentations of a running show end up as PNG files with the right name and
 * the right pixels. Recorder sits between the show and Screenshots, keeping a copy of each frame
 * before passing it on, so a file read back can be compared with the frame of the same number.
 * Other tests cover the path format, the creation of the folder, and a failed write, which is
 * reported while the show continues.
 */
#include "outputs/screenshot.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/show/show_harness.hpp"
#include "tests/unit/png_reader.hpp"

namespace fs = std::filesystem;

namespace {
// The process id keeps runs side by side apart. Leftovers are removed but the folder is not
// created; the caller does that.
fs::path temp_dir(const std::string& name) {
  const fs::path p = fs::temp_directory_path() / (std::to_string(::getpid()) + name);
  fs::remove_all(p);
  return p;
}

// A set gives a fixed order, which a directory listing does not promise.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The screenshots, and a copy of every frame numbered by its own count
// (it sees every presentation from the first) to compare them with.
class Recorder final : public CaptureSink {
 public:
  explicit Recorder(Screenshots* shots) : shots_(shots) {}
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    // Counting up before storing makes the first frame number 1, matching the presentation numbers
    // in the file names.
    frames[++count_].assign(pixels, pixels + size_t(w) * size_t(h));
    shots_->frame(pixels, w, h);
  }
  std::map<int64_t, std::vector<uint32_t>> frames;

 private:
  // Not owned: the Screenshots object must outlive the recorder.
  Screenshots* shots_;
  int64_t count_ = 0;
};
}  // namespace

TEST(Screenshot, PathNamesThePresentation) {
  const struct {
    std::string dir;
    int64_t n;
    std::string path;
  } cases[] = {
      {".", 1, "./zantrivo-00001.png"},
      {"/tmp/shots", 4943, "/tmp/shots/zantrivo-04943.png"},
      {"", 42, "zantrivo-00042.png"},
      {"d", 123456, "d/zantrivo-123456.png"},
  };
  // Numbers are padded to five digits and grow beyond that, as 123456 shows; an empty folder adds
  // no slash.
  for (const auto& c : cases) EXPECT_EQ(screenshot_path(c.dir, c.n), c.path);
}

TEST(Screenshot, TheShowWritesExactlyTheListedPresentations) {
  const fs::path dir = temp_dir("-shots");
  fs::create_directories(dir);
  // Unsorted, a repeat, the first and the last presentation, one never reached.
  Screenshots shots(dir.string(), {150, 1, 60, 60, 97, 151, 500});
  Recorder recorder(&shots);
  // Numbers the show never reaches, 151 and 500, do not turn the result into a failure.
  ASSERT_EQ(run_show(headless_options(150), &recorder), 0);
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"zantrivo-00001.png", "zantrivo-00060.png",
                                                   "zantrivo-00097.png", "zantrivo-00150.png"}));
  for (int64_t n : {1, 60, 97, 150}) {
    const PngRead png = png_read_back(screenshot_path(dir.string(), n));
    ASSERT_TRUE(png.ok) << n;
    ASSERT_EQ(png.w, 256);
    ASSERT_EQ(png.h, 256);
    EXPECT_EQ(png.pixels, recorder.frames.at(n)) << "presentation " << n;
    // A numbering off by one would save an adjacent frame, so the picture must also differ from
    // one; presentation 1 has none before it and uses 2.
    const int64_t neighbour = n == 1 ? 2 : n - 1;
    EXPECT_NE(png.pixels, recorder.frames.at(neighbour)) << n << ": the number itself is checked";
  }
  fs::remove_all(dir);
}

// The show goes on to its end, which then is not a success.
TEST(Screenshot, AFailedWriteIsOneLineAndTheShowGoesOn) {
  Screenshots shots("/nonexistent-zantrivo", {2, 3});
  // Must start before the show, as the messages are written while it runs.
  testing::internal::CaptureStderr();
  const int status = run_show(headless_options(5), &shots);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(sys_presentations(), 5);
  EXPECT_EQ(said,
            "zantrivo: cannot write screenshot /nonexistent-zantrivo/zantrivo-00002.png: No such file or directory\n"
            "zantrivo: cannot write screenshot /nonexistent-zantrivo/zantrivo-00003.png: No such file or directory\n");
}

TEST(Screenshot, TheFolderIsMadeWhenMissing) {
  const fs::path base = temp_dir("-mkdir");
  fs::create_directories(base);
  // The temporary stream closes at the end of this statement, so a plain file stands where the
  // last two cases want a folder.
  std::ofstream(base / "file") << "x";
  const struct {
    std::string dir;
    bool ok;
    std::string error;
  } cases[] = {
      {".", true, ""},
      {(base / "a/b/c").string(), true, ""},
      {(base / "a/b/c").string(), true, ""},  // already there
      {(base / "file").string(), false,
       "cannot create screenshot directory " + (base / "file").string() + ": "},
      {(base / "file/sub").string(), false,
       "cannot create screenshot directory " + (base / "file/sub").string() + ": "},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(screenshot_dir_make(c.dir, error), c.ok) << c.dir;
    if (c.ok) {
      EXPECT_TRUE(fs::is_directory(c.dir)) << c.dir;
    } else {
      // Finding the text at position 0 is a prefix test; the system's reason after it is only
      // required to be present.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      EXPECT_GT(error.size(), c.error.size()) << "a reason follows: " << error;
    }
  }
  fs::remove_all(base);
}
