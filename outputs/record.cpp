#include "outputs/record.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "os/child_process.hpp"
#include "os/signals.hpp"
#include "outputs/output_file.hpp"
#include "outputs/pipe_writer.hpp"
#include "outputs/progress_watcher.hpp"
#include "outputs/stderr_tail.hpp"
#include "run/system.hpp"

static_assert(std::endian::native == std::endian::little,
              "pixels and samples are piped as they lie in memory");

namespace {
using Clock = std::chrono::steady_clock;

// Enough for ffmpeg to read either input well ahead of the other (it reads
// them in its own order) while memory stays bounded: 8 MiB of frames, and
// 2 MiB of sound, some twenty-four seconds of it.
constexpr size_t video_queue_bytes = size_t(8) << 20;
constexpr size_t audio_queue_bytes = size_t(2) << 20;
constexpr auto progress_interval = std::chrono::milliseconds(250);

// The file's size so far, or -1 when it cannot be told.
int64_t file_size(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? -1 : int64_t(size);
}
}  // namespace

std::vector<std::string> record_ffmpeg_args(RecordContainer container, int32_t w, int32_t h, int32_t scale,
                                            const std::string& output, int32_t frame_width, int32_t frame_height) {
  const VideoFormat& format = video_format(container);
  std::vector<std::string> a = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
  auto add = [&a](std::initializer_list<std::string> items) { a.insert(a.end(), items.begin(), items.end()); };
  // A row's words, split at spaces.
  auto add_words = [&a](const char* words) {
    for (const char* p = words; *p;) {
      const char* end = std::strchr(p, ' ');
      if (!end) end = p + std::strlen(p);
      if (end > p) a.emplace_back(p, end);
      p = *end ? end + 1 : end;
    }
  };
  // Both inputs are fully described, so ffmpeg need not look ahead in
  // either: five seconds of probing one pipe would stall the other.
  const std::initializer_list<std::string> no_probing = {"-probesize", "32", "-analyzeduration", "0"};
  if (format.pictures) {
    // Frames as the show presents them: 0x00RRGGBB words, B G R x in memory.
    add(no_probing);
    add({"-f", "rawvideo", "-pixel_format", "bgr0", "-video_size", std::to_string(w) + "x" + std::to_string(h),
         "-framerate", std::to_string(VideoRecorder::frames_per_second), "-i", "pipe:3"});
  }
  if (format.sound) {
    add(no_probing);
    add_words(format.sound_input);
    add({"-f", "s16le", "-sample_rate", std::to_string(VideoRecorder::sample_rate), "-ch_layout", "mono",
         "-i", "pipe:4"});
  }
  // No random identifiers in the file: the same run, the same bytes.
  if (!format.pictures) add({"-map", "0:a:0"});
  else if (!format.sound) add({"-map", "0:v:0"});
  else add({"-map", "0:v:0", "-map", "1:a:0"});
  add({"-fflags", "+bitexact"});
  if (format.pictures) {
    std::string chain;
    auto then = [&chain](const std::string& filter) { chain += (chain.empty() ? "" : ",") + filter; };
    // Whole-pixel blocks, as the window scales: nothing blurred or invented.
    if (scale > 1) then("scale=iw*" + std::to_string(scale) + ":ih*" + std::to_string(scale) + ":flags=neighbor");
    if (frame_width > 0 && frame_height > 0)
      then("pad=" + std::to_string(frame_width) + ":" + std::to_string(frame_height) + ":(ow-iw)/2:(oh-ih)/2:black");
    if (*format.filter) then(format.filter);
    if (!chain.empty()) add({"-vf", chain});
  }
  add_words(format.output);
  // The file protocol by name: a colon or a leading '-' in the name means nothing.
  a.push_back("file:" + output);
  return a;
}

bool record_stall_seconds(const char* value, int32_t& seconds, std::string& error) {
  seconds = record_stall_default;
  if (!value || !*value) return true;
  const char* end = value + std::strlen(value);
  int32_t n = 0;
  const auto [p, ec] = std::from_chars(value, end, n);
  if (ec != std::errc() || p != end || n < 1 || n > 86400) {
    error = std::string("bad value for ") + record_stall_variable + ": '" + value +
            "' (a whole number of seconds from 1 to 86400)";
    return false;
  }
  seconds = n;
  return true;
}

struct VideoRecorder::State {
  RecordSettings settings;
  OutputFile out;    // the video, under its temporary name until ffmpeg is done
  std::string temp;  // out.temp, kept for messages and tests
  ChildProcess child;  // ffmpeg; guarded against an abrupt end of ours while it is ours (signals.hpp)
  std::unique_ptr<PipeWriter> video, audio;
  std::unique_ptr<StderrTail> tail;
  std::unique_ptr<ProgressWatcher> watch;
  int64_t frames = 0;
  int64_t samples = 0;  // piped so far, silence included
  std::vector<int16_t> silence;
  bool started = false, finished = false, ok = true;
  Clock::time_point began, last_progress;
  bool progress_shown = false;
  size_t progress_width = 0;
  bool pictures = true;  // false: the sound alone
  bool sound = true;     // false: the pictures alone, and fd 4 never read

  void show_progress(const std::string& line) {
    std::string out = "\r" + line;
    if (line.size() < progress_width) out.append(progress_width - line.size(), ' ');
    progress_width = line.size();
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    progress_shown = true;
  }

  void progress(bool final_line) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
    const double fps = elapsed > 0 ? double(frames) / elapsed : 0;
    char line[160];
    if (final_line) {
      std::snprintf(line, sizeof line, "zantrivo: recorded %lld presentations in %.1f s (%.0f fps)",
                    (long long)frames, elapsed, fps);
    } else if (settings.presentations > 0) {
      const double left = fps > 0 ? double(std::max<int64_t>(0, settings.presentations - frames)) / fps : 0;
      std::snprintf(line, sizeof line, "zantrivo: recording %lld/%lld presentations, %.0f fps, %.0f s left",
                    (long long)frames, (long long)settings.presentations, fps, left);
    } else {
      std::snprintf(line, sizeof line, "zantrivo: recording %lld presentations, %.0f fps",
                    (long long)frames, fps);
    }
    show_progress(line);
  }

  // Bytes ffmpeg has moved so far: taken from both pipes, and written.
  uint64_t bytes_moved() {
    const int64_t size = file_size(temp);
    return video->written() + audio->written() + uint64_t(size > 0 ? size : 0);
  }
  Clock::duration stall_limit() const { return std::chrono::seconds(settings.stall_seconds); }
  std::string seconds_text() const { return std::to_string(settings.stall_seconds) + " s"; }

  // Ends the input, waits for ffmpeg and moves the file into place; the
  // cause of a failure, or "" when the recording is complete. ffmpeg is
  // waited for as long as it makes progress (ProgressWatcher); one that
  // makes none for the stall limit (30 s), or for half a second once a
  // signal has asked the run to end (`hurry`), is killed, and the
  // recording fails.
  std::string conclude(std::string error, bool hurry = false) {
    finished = true;
    // Given a cause, the recording is lost already: no use waiting for it.
    const bool abandon = !error.empty();
    if (abandon) child.kill();
    video->stop(abandon);
    audio->stop(abandon);
    bool stuck = false;
    watch->restart();
    // Polled: the patience is counted between looks, in work, not time.
    while (!child.poll()) {
      const Clock::duration patience =
          hurry || signals_pending() ? Clock::duration(std::chrono::milliseconds(500)) : stall_limit();
      if (watch->idle(bytes_moved()) > patience) {
        child.kill();
        stuck = true;
        child.wait();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    video->join();
    audio->join();
    tail->join();
    const std::string write_error = video->ok() ? audio->error() : video->error();
    if (error.empty()) {
      std::string why;
      if (stuck) error = hurry ? "ffmpeg did not finish when the run was asked to end, and was killed"
                               : "ffmpeg made no progress for " + seconds_text() + ", and was killed";
      else if (!child.succeeded()) error = ended_badly();
      else if (!write_error.empty()) error = "cannot write to ffmpeg: " + write_error;
      else if (file_size(temp) <= 0) error = "ffmpeg wrote nothing into " + settings.path;
      else if (!output_commit(out, why)) error = why + ": " + settings.path;
    }
    if (!error.empty()) output_abandon(out);
    if (settings.progress) {
      if (error.empty()) progress(true);
      if (progress_shown) std::fputc('\n', stderr);
    }
    ok = error.empty();
    return error;
  }

  // How ffmpeg ended, with its last words.
  std::string ended_badly() const {
    const std::string what = child.describe_end("ffmpeg"), last = tail->last_line();
    return last.empty() ? what : what + ": " + last;
  }

  // Hands bytes to a pipe. A wait cut short by a signal ends the run the
  // signal's way (the recording then concludes in a hurry); one that saw
  // ffmpeg make no progress for the stall limit, or a failed write, ends
  // it as a failure.
  void feed(PipeWriter& pipe, const void* data, size_t n) {
    watch->restart();
    if (pipe.push(data, n, [this] { return watch->idle(bytes_moved()) > stall_limit(); })) return;
    if (signals_pending()) sys_take_signal();
    if (pipe.stalled()) fail_now("ffmpeg has taken nothing for " + seconds_text());
    fail_now("");
  }

  // A failure seen mid-run ends the process now, with its cause.
  [[noreturn]] void fail_now(std::string error) {
    sys_fatal("cannot record: " + conclude(std::move(error)));
  }
};

VideoRecorder::VideoRecorder() : s_(std::make_unique<State>()) {}

VideoRecorder::~VideoRecorder() {
  State& s = *s_;
  if (!s.started || s.finished) return;
  // Abandoned: nothing is waiting for this file.
  s.child.kill();
  s.video->stop(true);
  s.audio->stop(true);
  s.child.wait();
  s.video->join();
  s.audio->join();
  s.tail->join();
  output_abandon(s.out);
}

const std::string& VideoRecorder::temp_path() const { return s_->temp; }

bool VideoRecorder::start(const RecordSettings& settings, std::string& error) {
  State& s = *s_;
  if (s.started) {
    error = "a recording is already running";
    return false;
  }
  RecordContainer container;
  if (!record_container_for(settings.path, container)) {
    error = "no video format for " + settings.path + " (" + video_extensions_text() + ")";
    return false;
  }
  s.settings = settings;
  // The video is written under a temporary name beside it, made here, so
  // an unwritable place fails before anything is rendered.
  if (output_check(settings.path, s.out, error) != 0 || !output_create(s.out, error)) {
    error = "cannot create " + settings.path + ": " + error;
    return false;
  }
  s.temp = s.out.temp;

  auto fail = [&](const std::string& message) {
    output_abandon(s.out);
    error = message;
    return false;
  };
  const std::string program = find_program("ffmpeg");
  if (program.empty()) return fail("ffmpeg not found on PATH");
  s.pictures = video_format(container).pictures;
  s.sound = video_format(container).sound;
  const std::vector<std::string> args =
      record_ffmpeg_args(container, settings.width, settings.height, settings.scale, s.temp, settings.frame_width,
                         settings.frame_height);
  // The frames on its fd 3, the sound on 4: fewer, larger writes of
  // frames (the default size works too).
  std::string reason;
  switch (s.child.start(program, args, {size_t(1) << 20, 0}, reason)) {
    case ChildProcess::Start::started:
      break;
    case ChildProcess::Start::no_pipe:
      return fail("cannot make a pipe: " + reason);
    case ChildProcess::Start::not_started:
      return fail("cannot start ffmpeg: " + reason);
  }
  s.watch = std::make_unique<ProgressWatcher>(s.child);
  try {
    s.tail = std::make_unique<StderrTail>(s.child.take_stderr());
    s.video = std::make_unique<PipeWriter>(s.child.take_input(0), video_queue_bytes);
    s.audio = std::make_unique<PipeWriter>(s.child.take_input(1), audio_queue_bytes);
  } catch (const std::system_error& e) {
    s.child.kill();
    s.video.reset();
    s.audio.reset();
    s.child.wait();
    s.tail.reset();
    return fail(std::string("cannot start a writer thread: ") + e.what());
  }
  s.silence.assign(size_t(samples_per_frame), 0);
  s.began = s.last_progress = Clock::now();
  s.started = true;
  return true;
}

void VideoRecorder::audio(const int16_t* samples, int32_t count) {
  State& s = *s_;
  if (!s.started || s.finished || count <= 0 || !s.sound) return;
  s.feed(*s.audio, samples, size_t(count) * 2);
  s.samples += count;
}

void VideoRecorder::frame(const uint32_t* pixels, int32_t w, int32_t h) {
  State& s = *s_;
  if (!s.started || s.finished) return;
  if (w != s.settings.width || h != s.settings.height)
    s.fail_now("a frame of " + std::to_string(w) + "x" + std::to_string(h) + " in a recording of " +
            std::to_string(s.settings.width) + "x" + std::to_string(s.settings.height));
  // The sound alone still follows the presentations: one frame's worth each.
  if (s.pictures) s.feed(*s.video, pixels, size_t(w) * size_t(h) * 4);
  ++s.frames;
  // Silence where the show played nothing (muted, or the sound not yet
  // started), so the sound never falls behind the pictures.
  while (s.sound && s.samples < s.frames * samples_per_frame) {
    const int64_t n = std::min<int64_t>(samples_per_frame, s.frames * samples_per_frame - s.samples);
    s.feed(*s.audio, s.silence.data(), size_t(n) * 2);
    s.samples += n;
  }
  if (!s.video->ok() || !s.audio->ok()) s.fail_now("");
  if (s.settings.progress) {
    const auto now = Clock::now();
    if (now - s.last_progress >= progress_interval) {
      s.last_progress = now;
      s.progress(false);
      // A progress line nobody can read any more (a closed pipe) is a
      // failed output like any other.
      if (std::ferror(stderr)) s.fail_now(std::string("cannot write the progress line: ") + std::strerror(errno));
    }
  }
}

bool VideoRecorder::finish(int status) {
  State& s = *s_;
  if (!s.started || s.finished) return s.ok;
  // A run that failed elsewhere leaves no video that passes for whole.
  if (sys_run_failed(status)) {
    s.conclude("the run failed");
    std::fprintf(stderr, "zantrivo: no video written to %s: the run failed\n", s.settings.path.c_str());
    return false;
  }
  // Ended before its first presentation (a signal while it seeks to
  // --start): ffmpeg's file would be headers alone, and a file of that
  // name stays as it was.
  if (s.frames == 0) {
    s.conclude("nothing was presented");
    std::fprintf(stderr, "zantrivo: no video written to %s: nothing was presented\n", s.settings.path.c_str());
    return false;
  }
  const std::string error = s.conclude("", status >= 128);
  if (!error.empty()) std::fprintf(stderr, "zantrivo: cannot record: %s\n", error.c_str());
  return error.empty();
}
