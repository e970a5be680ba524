// The recorder's ffmpeg command line, and its pipes and failures through
// stand-in ffmpeg scripts found on PATH (the real one is driven by
// tests/e2e/record.sh).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "outputs/record.hpp"
#include "run/system.hpp"

namespace fs = std::filesystem;

namespace {
struct Exit {
  int status;
};

std::string fresh_dir(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("record-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// An "ffmpeg" in `dir` running the shell lines `body`.
void fake_ffmpeg(const std::string& dir, const std::string& body) {
  const std::string path = dir + "/ffmpeg";
  std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
}

// PATH holds only `dir` while this lives.
class OnlyOnPath {
 public:
  explicit OnlyOnPath(const std::string& dir) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("PATH", dir.c_str(), 1);
  }
  ~OnlyOnPath() {
    if (had_) ::setenv("PATH", old_.c_str(), 1);
    else ::unsetenv("PATH");
  }

 private:
  bool had_ = false;
  std::string old_;
};

// The value after the last `key` in the argument vector, or "".
std::string after_last(const std::vector<std::string>& args, const std::string& key) {
  for (size_t i = args.size(); i-- > 1;)
    if (args[i - 1] == key) return args[i];
  return "";
}

std::vector<std::string> values_of(const std::vector<std::string>& args, const std::string& key) {
  std::vector<std::string> out;
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i - 1] == key) out.push_back(args[i]);
  return out;
}

uint32_t pixel(int32_t frame, size_t i) { return uint32_t(frame) << 24 ^ uint32_t(i * 2654435761u); }
int16_t sample(int32_t frame, int32_t i) { return int16_t(frame * 1000 - i * 7); }
}  // namespace

TEST(Record, ContainerByExtension) {
  const struct {
    const char* path;
    bool known;
    RecordContainer container;
  } cases[] = {
      {"show.mp4", true, RecordContainer::mp4},     {"d/show.mkv", true, RecordContainer::matroska},
      {"a.b.webm", true, RecordContainer::webm},    {"show.avi", false, {}},
      {"show.mp4.part-12", false, {}},              {"mp4", false, {}},
      {"SHOW.MP4", true, RecordContainer::mp4},     {"Show.WebM", true, RecordContainer::webm},
      {".MKV", false, {}},                          {"part.GIF", true, RecordContainer::gif},
  };
  for (const auto& c : cases) {
    RecordContainer got{};
    EXPECT_EQ(record_container_for(c.path, got), c.known) << c.path;
    if (c.known) {
      EXPECT_EQ(got, c.container) << c.path;
    }
  }
}

TEST(Record, FfmpegArgumentsForEachContainer) {
  const struct {
    RecordContainer container;
    const char* muxer;
    const char* video, *audio;
    const char* audio_rate;  // resampled to, or "" for the show's own rate
    const char* pix_fmt;     // what is encoded; "" for the sound alone
    int32_t scale;
    const char* filter;      // the block scaling, or ""
  } cases[] = {
      {RecordContainer::mp4, "mp4", "libx264", "aac", "", "yuv420p", 4, "scale=iw*4:ih*4:flags=neighbor"},
      {RecordContainer::matroska, "matroska", "ffv1", "flac", "", "bgr0", 1, ""},
      {RecordContainer::webm, "webm", "libvpx-vp9", "libopus", "48000", "yuv420p", 2, "scale=iw*2:ih*2:flags=neighbor"},
      {RecordContainer::gif, "gif", "gif", "", "", "", 2,
       "scale=iw*2:ih*2:flags=neighbor,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:"
       "dither=none"},
      {RecordContainer::flac, "flac", "", "flac", "", "", 1, ""},
      {RecordContainer::ogg, "ogg", "", "libvorbis", "", "", 1, ""},
      {RecordContainer::opus, "opus", "", "libopus", "48000", "", 1, ""},
  };
  const std::string name = "-y dir/a b;$(rm x):c.mp4";
  for (const auto& c : cases) {
    const std::vector<std::string> a = record_ffmpeg_args(c.container, 256, 128, c.scale, name);
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a.front(), "ffmpeg");
    EXPECT_EQ(a.back(), "file:" + name);  // one argument, as given
    for (const char* flag : {"-nostdin", "-y"}) EXPECT_NE(std::find(a.begin(), a.end(), flag), a.end()) << flag;
    EXPECT_EQ(after_last(a, "-loglevel"), "error");
    EXPECT_EQ(after_last(a, "-f"), c.muxer);
    EXPECT_EQ(after_last(a, "-c:v"), c.video);
    EXPECT_EQ(after_last(a, "-c:a"), c.audio);
    EXPECT_EQ(after_last(a, "-ar"), c.audio_rate);
    EXPECT_EQ(after_last(a, "-pix_fmt"), c.pix_fmt);
    EXPECT_EQ(after_last(a, "-vf"), c.filter);
    EXPECT_EQ(after_last(a, "-sample_rate"), *c.audio ? "44100" : "");
    if (*c.video && !*c.audio) {
      // The pictures alone: fd 4 is never read.
      EXPECT_EQ(values_of(a, "-i"), (std::vector<std::string>{"pipe:3"}));
      EXPECT_EQ(values_of(a, "-f"), (std::vector<std::string>{"rawvideo", c.muxer}));
      EXPECT_EQ(values_of(a, "-map"), (std::vector<std::string>{"0:v:0"}));
    } else if (*c.video) {
      EXPECT_EQ(after_last(a, "-video_size"), "256x128");
      EXPECT_EQ(after_last(a, "-framerate"), "50");
      EXPECT_EQ(after_last(a, "-pixel_format"), "bgr0");
      // The frames are input 0 on fd 3, the sound input 1 on fd 4.
      EXPECT_EQ(values_of(a, "-i"), (std::vector<std::string>{"pipe:3", "pipe:4"}));
      EXPECT_EQ(values_of(a, "-f"), (std::vector<std::string>{"rawvideo", "s16le", c.muxer}));
    } else {
      EXPECT_EQ(values_of(a, "-i"), (std::vector<std::string>{"pipe:4"}));
      EXPECT_EQ(values_of(a, "-f"), (std::vector<std::string>{"s16le", c.muxer}));
    }
  }
}

// Each format's whole command line, word for word, at a scale that shows
// whether the block scaling is asked for: every row of the format table
// must come out as ffmpeg has always been asked.
TEST(Record, FfmpegArgumentsWordForWord) {
  using Words = std::vector<std::string>;
  const auto join = [](std::initializer_list<Words> parts) {
    Words out;
    for (const Words& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Words head = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
  const Words no_probing = {"-probesize", "32", "-analyzeduration", "0"};
  const Words frames = join({no_probing, {"-f", "rawvideo", "-pixel_format", "bgr0", "-video_size", "256x128",
                                          "-framerate", "50", "-i", "pipe:3"}});
  const Words sound = {"-f", "s16le", "-sample_rate", "44100", "-ch_layout", "mono", "-i", "pipe:4"};
  const Words both = {"-map", "0:v:0", "-map", "1:a:0", "-fflags", "+bitexact"};
  const Words alone = {"-map", "0:a:0", "-fflags", "+bitexact"};
  const Words file = {"file:out.x"};
  const struct {
    RecordContainer container;
    int32_t scale;
    Words want;
  } cases[] = {
      {RecordContainer::mp4, 3,
       join({head, frames, no_probing, sound, both,
             {"-vf", "scale=iw*3:ih*3:flags=neighbor", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset",
              "medium", "-crf", "16", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4"},
             file})},
      {RecordContainer::matroska, 1,
       join({head, frames, no_probing, sound, both,
             {"-pix_fmt", "bgr0", "-c:v", "ffv1", "-level", "3", "-g", "50", "-c:a", "flac", "-f", "matroska"},
             file})},
      {RecordContainer::webm, 2,
       join({head, frames, no_probing, {"-itsoffset", "0.0065"}, sound, both,
             {"-vf", "scale=iw*2:ih*2:flags=neighbor", "-pix_fmt", "yuv420p", "-c:v", "libvpx-vp9", "-deadline",
              "good", "-cpu-used", "1", "-row-mt", "1", "-tile-columns", "2", "-threads:v", "8", "-crf", "36",
              "-b:v", "0", "-c:a", "libopus", "-b:a", "128k", "-ar", "48000", "-f", "webm"},
             file})},
      {RecordContainer::gif, 3,
       join({head, frames, {"-map", "0:v:0", "-fflags", "+bitexact"},
             {"-vf",
              "scale=iw*3:ih*3:flags=neighbor,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse="
              "new=1:dither=none",
              "-c:v", "gif", "-f", "gif"},
             file})},
      {RecordContainer::flac, 3, join({head, no_probing, sound, alone, {"-c:a", "flac", "-f", "flac"}, file})},
      {RecordContainer::ogg, 1,
       join({head, no_probing, sound, alone, {"-c:a", "libvorbis", "-q:a", "6", "-f", "ogg"}, file})},
      {RecordContainer::opus, 1,
       join({head, no_probing, sound, alone, {"-c:a", "libopus", "-b:a", "128k", "-ar", "48000", "-f", "opus"},
             file})},
  };
  // A new format brings its line here.
  ASSERT_EQ(std::size(cases), std::size(video_formats));
  for (const auto& c : cases) {
    SCOPED_TRACE(video_format(c.container).extension);
    EXPECT_EQ(record_ffmpeg_args(c.container, 256, 128, c.scale, "out.x"), c.want);
  }
}

// --record-size: the largest whole scale that fits, the picture centred on
// black in the frame, before whatever else the format filters.
TEST(Record, FfmpegArgumentsForARecordSize) {
  const struct {
    int32_t width, height, w, h, scale;
  } fits[] = {
      {1280, 720, 256, 256, 2}, {1920, 1080, 256, 256, 4}, {1920, 1080, 256, 128, 7},
      {1280, 720, 2000, 100, 1},  // never below one
  };
  for (const auto& f : fits)
    EXPECT_EQ(record_size_scale(f.width, f.height, f.w, f.h), f.scale) << f.width << "x" << f.height << " " << f.w;
  ASSERT_EQ(std::size(record_sizes), 2u);
  EXPECT_EQ(record_sizes[0].name, std::string("720p"));
  EXPECT_EQ(record_sizes[1].name, std::string("1080p"));
  const struct {
    RecordContainer container;
    int32_t scale, width, height;
    const char* filter;
  } cases[] = {
      {RecordContainer::mp4, 4, 1920, 1080, "scale=iw*4:ih*4:flags=neighbor,pad=1920:1080:(ow-iw)/2:(oh-ih)/2:black"},
      {RecordContainer::webm, 2, 1280, 720, "scale=iw*2:ih*2:flags=neighbor,pad=1280:720:(ow-iw)/2:(oh-ih)/2:black"},
      {RecordContainer::matroska, 1, 1280, 720, "pad=1280:720:(ow-iw)/2:(oh-ih)/2:black"},
      {RecordContainer::gif, 2, 1280, 720,
       "scale=iw*2:ih*2:flags=neighbor,pad=1280:720:(ow-iw)/2:(oh-ih)/2:black,split[a][b];[a]palettegen=stats_mode="
       "single[p];[b][p]paletteuse=new=1:dither=none"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> a = record_ffmpeg_args(c.container, 256, 256, c.scale, "x", c.width, c.height);
    EXPECT_EQ(values_of(a, "-vf"), std::vector<std::string>{c.filter}) << video_format(c.container).extension;
    // The rest as without a frame.
    std::vector<std::string> without = record_ffmpeg_args(c.container, 256, 256, c.scale, "x");
    std::vector<std::string> with = a;
    const auto drop_filter = [](std::vector<std::string>& v) {
      const auto at = std::find(v.begin(), v.end(), "-vf");
      if (at != v.end()) v.erase(at, at + 2);
    };
    drop_filter(without);
    drop_filter(with);
    EXPECT_EQ(with, without);
  }
}

// The tests' stall limit: whole seconds, unset or empty the default.
TEST(Record, StallLimitFromTheEnvironment) {
  const struct {
    const char* value;  // null: unset
    bool ok;
    int32_t seconds;
  } cases[] = {
      {nullptr, true, 30}, {"", true, 30},    {"3", true, 3},      {"86400", true, 86400},
      {"0", false, 30},    {"-1", false, 30}, {"86401", false, 30}, {"1.5", false, 30},
      {" 2", false, 30},   {"2s", false, 30}, {"99999999999", false, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    int32_t seconds = -1;
    std::string error;
    EXPECT_EQ(record_stall_seconds(c.value, seconds, error), c.ok);
    EXPECT_EQ(seconds, c.seconds);
    if (!c.ok) {
      EXPECT_EQ(error, std::string("bad value for ZANTRIVO_TEST_STALL_SECONDS: '") + c.value +
                           "' (a whole number of seconds from 1 to 86400)");
    }
  }
}

TEST(Record, WithoutFfmpegOnPathNothingStartsOrStays) {
  const std::string empty = fresh_dir("empty"), out = fresh_dir("out-none");
  OnlyOnPath path(empty);
  VideoRecorder rec;
  std::string error;
  EXPECT_FALSE(rec.start({out + "/show.mp4", 256, 256, 10, false}, error));
  EXPECT_EQ(error, "ffmpeg not found on PATH");
  EXPECT_TRUE(entries(out).empty());
  EXPECT_TRUE(rec.finish());  // nothing started, nothing to finish
}

TEST(Record, AnUncreatableTargetFailsBeforeFfmpegStarts) {
  VideoRecorder rec;
  std::string error;
  EXPECT_FALSE(rec.start({"/nonexistent-dir/show.webm", 256, 256, 10, false}, error));
  EXPECT_EQ(error, "cannot create /nonexistent-dir/show.webm: No such file or directory");
  EXPECT_FALSE(rec.start({"show.avi", 256, 256, 10, false}, error));
}

// A stand-in ffmpeg that keeps its arguments, all its frames and then all
// its sound beside itself, and writes "done" as the file it was given.
const char* const keeps_what_it_gets =
    "dir=$(dirname \"$0\")\n"
    "printf '%s\\n' \"$@\" > \"$dir/args\"\n"
    "cat <&3 > \"$dir/video\"\n"
    "cat <&4 > \"$dir/audio\"\n"
    "for last; do :; done\n"
    "printf done > \"${last#file:}\"";

// A stand-in that reads all the frames before any sound: the sound waits
// in its queue without holding up the frames. Presentations 11 to 20 play
// nothing, as when muted, and are filled with silence.
TEST(Record, FramesAndSoundInStepIntoTheRenamedFile) {
  const std::string bin = fresh_dir("bin-ok"), out = fresh_dir("out-ok");
  fake_ffmpeg(bin, keeps_what_it_gets);
  OnlyOnPath path(bin);
  constexpr int32_t w = 16, h = 8, frames = 60, per = VideoRecorder::samples_per_frame;
  const std::string target = out + "/show.mkv";
  VideoRecorder rec;
  std::string error;
  ASSERT_TRUE(rec.start({target, w, h, frames, true}, error)) << error;
  const std::string temp = rec.temp_path();
  // A short name of its own beside the target, whatever the target's name,
  // with a random part.
  EXPECT_TRUE(std::regex_match(temp, std::regex(out + "/\\.zantrivo-[A-Za-z0-9]{6}\\.part"))) << temp;
  std::string want_video, want_audio;
  std::vector<uint32_t> pixels(size_t(w) * h);
  std::vector<int16_t> chunk(per);
  testing::internal::CaptureStderr();
  for (int32_t f = 1; f <= frames; ++f) {
    for (int32_t i = 0; i < per; ++i) chunk[size_t(i)] = f > 10 && f <= 20 ? 0 : sample(f, i);
    if (f <= 10 || f > 20) rec.audio(chunk.data(), per);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pixel(f, i);
    rec.frame(pixels.data(), w, h);
    want_video.append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4);
    want_audio.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() * 2);
  }
  EXPECT_TRUE(rec.finish());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(target), "done");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_TRUE(read_file(bin + "/video") == want_video);
  EXPECT_TRUE(read_file(bin + "/audio") == want_audio);
  std::string want_args;
  const auto args = record_ffmpeg_args(RecordContainer::matroska, w, h, 1, temp);
  for (size_t i = 1; i < args.size(); ++i) want_args += args[i] + "\n";
  EXPECT_EQ(read_file(bin + "/args"), want_args);
  // The progress line ends with what was done, and a newline.
  EXPECT_NE(said.find("\rzantrivo: recorded 60 presentations in "), std::string::npos) << said;
  EXPECT_EQ(said.back(), '\n');
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

// The pictures alone (GIF): the frames go to fd 3 and nothing to fd 4,
// sound offered or not; a frame size reaches ffmpeg's arguments.
TEST(Record, PicturesAloneGiveFfmpegNoSound) {
  const std::string bin = fresh_dir("bin-gif"), out = fresh_dir("out-gif");
  fake_ffmpeg(bin, keeps_what_it_gets);
  OnlyOnPath path(bin);
  constexpr int32_t w = 16, h = 8, frames = 30, per = VideoRecorder::samples_per_frame;
  RecordSettings settings{out + "/part.gif", w, h, frames, false};
  settings.scale = 2;
  settings.frame_width = 40;
  settings.frame_height = 20;
  VideoRecorder rec;
  std::string error;
  ASSERT_TRUE(rec.start(settings, error)) << error;
  const std::string temp = rec.temp_path();
  std::vector<uint32_t> pixels(size_t(w) * h);
  const std::vector<int16_t> chunk(per, 1000);
  std::string want_video;
  for (int32_t f = 1; f <= frames; ++f) {
    if (f % 2) rec.audio(chunk.data(), per);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pixel(f, i);
    rec.frame(pixels.data(), w, h);
    want_video.append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4);
  }
  EXPECT_TRUE(rec.finish());
  EXPECT_EQ(read_file(settings.path), "done");
  EXPECT_TRUE(read_file(bin + "/video") == want_video);
  EXPECT_EQ(read_file(bin + "/audio"), "");
  std::string want_args;
  const auto args = record_ffmpeg_args(RecordContainer::gif, w, h, 2, temp, 40, 20);
  for (size_t i = 1; i < args.size(); ++i) want_args += args[i] + "\n";
  EXPECT_EQ(read_file(bin + "/args"), want_args);
}

TEST(Record, FfmpegFailuresNameTheCauseAndLeaveNoFile) {
  const struct {
    const char* body;
    const char* said;  // the start of the one line on stderr
  } cases[] = {
      {"echo 'Input #0, rawvideo' >&2; echo 'last words' >&2; exit 3",
       "zantrivo: cannot record: ffmpeg failed with status 3: last words\n"},
      {"kill -KILL $$", "zantrivo: cannot record: ffmpeg was killed by signal 9 (SIGKILL)\n"},
      {"exit 0", "zantrivo: cannot record: cannot write to ffmpeg: Broken pipe\n"},
      {"cat <&3 >/dev/null; cat <&4 >/dev/null", "zantrivo: cannot record: ffmpeg wrote nothing into "},
  };
  sys_set_exit_hook([](int status) { throw Exit{status}; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string bin = fresh_dir("bin-fail"), out = fresh_dir("out-fail");
    fake_ffmpeg(bin, c.body);
    OnlyOnPath path(bin);
    sys_reset();
    VideoRecorder rec;
    std::string error;
    ASSERT_TRUE(rec.start({out + "/show.mp4", 256, 256, 0, false}, error)) << error;
    // More than the pipes hold, so a reader that never reads is noticed.
    std::vector<uint32_t> pixels(256 * 256, 0x123456);
    std::vector<int16_t> chunk(VideoRecorder::samples_per_frame, 5);
    int status = 0;
    testing::internal::CaptureStderr();
    try {
      for (int f = 0; f < 12; ++f) {
        rec.audio(chunk.data(), int32_t(chunk.size()));
        rec.frame(pixels.data(), 256, 256);
      }
    } catch (const Exit& e) {
      status = e.status;  // raised at a presentation
    }
    const bool finished = rec.finish();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(status == 1 || (status == 0 && !finished));
    EXPECT_FALSE(finished);
    EXPECT_EQ(said.compare(0, std::strlen(c.said), c.said), 0) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(entries(out).empty());
  }
  sys_reset();
  sys_set_exit_hook(nullptr);
}

// An ffmpeg that sleeps and takes nothing: once the pipes are full, the
// stall limit (here a second) without progress ends the run, naming it.
TEST(Record, AStalledFfmpegEndsTheRunAfterTheLimit) {
  const std::string bin = fresh_dir("bin-stall"), out = fresh_dir("out-stall");
  fake_ffmpeg(bin, "exec sleep 1000");  // the fake itself: an ffmpeg that never ends
  OnlyOnPath path(bin);
  sys_reset();
  sys_set_exit_hook([](int status) { throw Exit{status}; });
  VideoRecorder rec;
  std::string error;
  RecordSettings settings{out + "/show.mp4", 256, 256, 0, false};
  settings.stall_seconds = 1;
  ASSERT_TRUE(rec.start(settings, error)) << error;
  std::vector<uint32_t> pixels(256 * 256);
  int status = 0;
  testing::internal::CaptureStderr();
  try {
    for (int f = 0; f < 1000; ++f) rec.frame(pixels.data(), 256, 256);
  } catch (const Exit& e) {
    status = e.status;
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "zantrivo: cannot record: ffmpeg has taken nothing for 1 s\n");
  EXPECT_TRUE(entries(out).empty());
  sys_reset();
  sys_set_exit_hook(nullptr);
}

TEST(Record, AFrameOfAnotherSizeEndsTheRun) {
  const std::string bin = fresh_dir("bin-size"), out = fresh_dir("out-size");
  fake_ffmpeg(bin, "cat <&3 >/dev/null; cat <&4 >/dev/null; for last; do :; done; echo x > \"${last#file:}\"");
  OnlyOnPath path(bin);
  sys_reset();
  sys_set_exit_hook([](int status) { throw Exit{status}; });
  VideoRecorder rec;
  std::string error;
  ASSERT_TRUE(rec.start({out + "/show.webm", 16, 16, 0, false}, error)) << error;
  std::vector<uint32_t> pixels(32 * 16);
  rec.frame(pixels.data(), 16, 16);
  int status = 0;
  testing::internal::CaptureStderr();
  try {
    rec.frame(pixels.data(), 32, 16);
  } catch (const Exit& e) {
    status = e.status;
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "zantrivo: cannot record: a frame of 32x16 in a recording of 16x16\n");
  EXPECT_FALSE(rec.finish());
  EXPECT_TRUE(entries(out).empty());
  sys_reset();
  sys_set_exit_hook(nullptr);
}

// Ended by a signal before the first presentation (while seeking to
// --start): what ffmpeg made of no input is not put in place, and a file
// of that name stays as it was.
TEST(Record, NothingPresentedLeavesTheTargetAsItWas) {
  const std::string bin = fresh_dir("bin-none"), out = fresh_dir("out-none");
  fake_ffmpeg(bin, "cat <&3 >/dev/null; cat <&4 >/dev/null; for last; do :; done; echo header > \"${last#file:}\"");
  OnlyOnPath path(bin);
  const std::string target = out + "/good.mkv";
  std::ofstream(target) << "a good recording";
  VideoRecorder rec;
  std::string error;
  ASSERT_TRUE(rec.start({target, 16, 16, 0, false}, error)) << error;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(rec.finish(143));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zantrivo: no video written to " + target + ": nothing was presented\n");
  EXPECT_EQ(read_file(target), "a good recording");
  EXPECT_EQ(entries(out), std::vector<std::string>{"good.mkv"});
}

// Never finished: ffmpeg (here one that would never end) is killed and
// the partial file removed.
TEST(Record, AnAbandonedRecordingTakesFfmpegAndTheFileWithIt) {
  const std::string bin = fresh_dir("bin-gone"), out = fresh_dir("out-gone");
  fake_ffmpeg(bin, "exec sleep 1000");  // the fake itself: an ffmpeg that never ends
  OnlyOnPath path(bin);
  std::string temp;
  {
    VideoRecorder rec;
    std::string error;
    ASSERT_TRUE(rec.start({out + "/show.mp4", 256, 256, 0, false}, error)) << error;
    temp = rec.temp_path();
    EXPECT_TRUE(fs::exists(temp));
    std::vector<uint32_t> pixels(256 * 256);
    for (int f = 0; f < 8; ++f) rec.frame(pixels.data(), 256, 256);
  }
  EXPECT_TRUE(entries(out).empty());
}
