#include "platform/linux/record.hpp"

#include "platform/signals.hpp"
#include "platform/system.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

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

// Moves a descriptor above the child's 0 to 4, so that arranging those can
// never overwrite another pipe end.
int high_fd(int fd) {
  if (fd < 0 || fd >= 10) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  return moved;
}

bool make_pipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  fds[0] = high_fd(fds[0]);
  fds[1] = high_fd(fds[1]);
  return fds[0] >= 0 && fds[1] >= 0;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// One pipe into ffmpeg, fed from a bounded queue by its own thread, so a
// full pipe never holds up the other one.
class PipeWriter {
 public:
  PipeWriter(int fd, size_t max_queued) : fd_(fd), max_queued_(max_queued) {
    thread_ = std::thread(&PipeWriter::run, this);
  }
  ~PipeWriter() { stop(true); }

  // Queues a copy of the bytes, waiting while the queue is full; false once
  // a write has failed.
  bool push(const void* data, size_t n) {
    if (n == 0) return ok();
    std::vector<uint8_t> chunk;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      room_.wait(lock, [&] { return error_ || queued_ == 0 || queued_ + n <= max_queued_; });
      if (error_ || closing_) return false;
      if (!spare_.empty()) {
        chunk = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    const auto* p = static_cast<const uint8_t*>(data);
    chunk.assign(p, p + n);
    std::lock_guard<std::mutex> lock(mutex_);
    if (error_) return false;
    queued_ += n;
    queue_.push_back(std::move(chunk));
    work_.notify_one();
    return true;
  }

  // Lets the queue drain, or drops it when `abandon`, then closes the pipe.
  void stop(bool abandon) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
      abandon_ = abandon_ || abandon;
      work_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
  }

  bool ok() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_ == 0;
  }
  int error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }

 private:
  void run() {
    // A reader that has gone away shows up as EPIPE here, not as a signal
    // that ends the process.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return !queue_.empty() || closing_; });
      if (queue_.empty() || abandon_) break;
      std::vector<uint8_t> chunk = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      const int err = write_all(chunk.data(), chunk.size());
      lock.lock();
      queued_ -= chunk.size();
      if (spare_.size() < 4) spare_.push_back(std::move(chunk));
      if (err) {
        error_ = err;
        queue_.clear();
        queued_ = 0;
      }
      room_.notify_all();
      if (err) break;
    }
    close_fd(fd_);
  }

  int write_all(const uint8_t* p, size_t n) {
    while (n > 0) {
      const ssize_t done = ::write(fd_, p, n);
      if (done < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      p += done;
      n -= size_t(done);
    }
    return 0;
  }

  int fd_;
  const size_t max_queued_;
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<std::vector<uint8_t>> queue_;
  std::vector<std::vector<uint8_t>> spare_;  // written buffers, reused
  size_t queued_ = 0;                        // queued or being written
  int error_ = 0;
  bool closing_ = false, abandon_ = false;
  std::thread thread_;
};

// Collects the end of ffmpeg's stderr, to name the cause when it fails.
class StderrTail {
 public:
  explicit StderrTail(int fd) : fd_(fd) { thread_ = std::thread(&StderrTail::run, this); }
  ~StderrTail() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  // The last line that is not blank; call after join().
  std::string last_line() const {
    const size_t end = text_.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) return "";
    const size_t newline = text_.find_last_of("\r\n", end);
    const size_t start = newline == std::string::npos ? 0 : newline + 1;
    return text_.substr(start, end + 1 - start);
  }

 private:
  void run() {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text_.append(buf, size_t(n));
      if (text_.size() > 16384) text_.erase(0, text_.size() - 8192);
    }
    close_fd(fd_);
  }

  int fd_;
  std::string text_;
  std::thread thread_;
};

off_t file_size(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

std::string describe_status(int status, const std::string& last_line) {
  std::string what;
  if (WIFEXITED(status)) {
    what = "ffmpeg failed with status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* name = sigabbrev_np(sig);
    what = "ffmpeg was killed by signal " + std::to_string(sig) + (name ? std::string(" (SIG") + name + ")" : "");
  } else {
    what = "ffmpeg ended with wait status " + std::to_string(status);
  }
  return last_line.empty() ? what : what + ": " + last_line;
}
}  // namespace

std::vector<std::string> record_ffmpeg_args(RecordContainer container, int32_t w, int32_t h,
                                            const std::string& output) {
  std::vector<std::string> a = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
  auto add = [&a](std::initializer_list<std::string> items) { a.insert(a.end(), items.begin(), items.end()); };
  // Both inputs are fully described, so ffmpeg need not look ahead in
  // either: five seconds of probing one pipe would stall the other.
  const std::initializer_list<std::string> no_probing = {"-probesize", "32", "-analyzeduration", "0"};
  // Frames as the show presents them: 0x00RRGGBB words, B G R x in memory.
  add(no_probing);
  add({"-f", "rawvideo", "-pixel_format", "bgr0", "-video_size", std::to_string(w) + "x" + std::to_string(h),
       "-framerate", std::to_string(VideoRecorder::frames_per_second), "-i", "pipe:3"});
  add(no_probing);
  // Opus starts 312 samples (6.5 ms) early; this ffmpeg's WebM writer turns
  // that lead into block times and players take the codec delay off again,
  // so the sound would play 6.5 ms ahead of the pictures.
  if (container == RecordContainer::webm) add({"-itsoffset", "0.0065"});
  add({"-f", "s16le", "-sample_rate", std::to_string(VideoRecorder::sample_rate), "-ch_layout", "mono",
       "-i", "pipe:4"});
  // No random identifiers in the file: the same run, the same bytes.
  add({"-map", "0:v:0", "-map", "1:a:0", "-fflags", "+bitexact", "-pix_fmt", "yuv420p"});
  switch (container) {
    case RecordContainer::mp4:
    case RecordContainer::matroska:
      // Frames this small gain nothing from more threads than four, and
      // lose speed with the default, which waits on many more.
      add({"-c:v", "libx264", "-preset", "fast", "-crf", "18", "-threads:v", "4"});
      // Matroska takes FLAC: the show's own samples, and no encoder delay.
      if (container == RecordContainer::mp4) add({"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4"});
      else add({"-c:a", "flac", "-f", "matroska"});
      break;
    case RecordContainer::webm:
      // 256 pixels make one tile column, and VP9's threads only contend for
      // it: one thread records twice as fast. Opus codes at 48 kHz only; the
      // resampling is asked for, not implied.
      add({"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-threads:v", "1", "-crf", "30",
           "-b:v", "0", "-c:a", "libopus", "-b:a", "128k", "-ar", "48000", "-f", "webm"});
      break;
  }
  // The file protocol by name: a colon or a leading '-' in the name means nothing.
  a.push_back("file:" + output);
  return a;
}

struct VideoRecorder::State {
  RecordSettings settings;
  std::string temp;
  pid_t child = -1;
  std::unique_ptr<PipeWriter> video, audio;
  std::unique_ptr<StderrTail> tail;
  int64_t frames = 0;
  int64_t samples = 0;  // piped so far, silence included
  std::vector<int16_t> silence;
  bool started = false, finished = false, ok = true;
  Clock::time_point began, last_progress;
  bool progress_shown = false;
  size_t progress_width = 0;
  int guard = -1;  // signals.hpp: what an abrupt end undoes

  // An abrupt end removes the temporary file, and kills ffmpeg while it is
  // ours to kill (not once it has been waited for: its pid may then be
  // another's).
  void guard_against_abrupt_end(pid_t pid) {
    signals_release(guard);
    guard = signals_guard(temp.c_str(), pid);
  }
  void drop_guard() {
    signals_release(guard);
    guard = -1;
  }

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

  // Ends the input, waits for ffmpeg and moves the file into place; the
  // cause of a failure, or "" when the recording is complete.
  std::string conclude(std::string error) {
    finished = true;
    // Given a cause, the recording is lost already: no use waiting for it.
    const bool abandon = !error.empty();
    if (abandon && child > 0) ::kill(child, SIGKILL);
    video->stop(abandon);
    audio->stop(abandon);
    guard_against_abrupt_end(0);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = -1;
    tail->join();
    const int write_error = video->error() ? video->error() : audio->error();
    if (error.empty()) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error = describe_status(status, tail->last_line());
      else if (write_error) error = std::string("cannot write to ffmpeg: ") + std::strerror(write_error);
      else if (file_size(temp) <= 0) error = "ffmpeg wrote nothing into " + temp;
      else if (std::rename(temp.c_str(), settings.path.c_str()) != 0)
        error = "cannot rename " + temp + " to " + settings.path + ": " + std::strerror(errno);
    }
    if (!error.empty()) ::unlink(temp.c_str());
    drop_guard();
    if (settings.progress) {
      if (error.empty()) progress(true);
      if (progress_shown) std::fputc('\n', stderr);
    }
    ok = error.empty();
    return error;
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
  if (s.child > 0) ::kill(s.child, SIGKILL);
  s.video->stop(true);
  s.audio->stop(true);
  if (s.child > 0)
    while (::waitpid(s.child, nullptr, 0) < 0 && errno == EINTR) {
    }
  s.tail->join();
  ::unlink(s.temp.c_str());
  s.drop_guard();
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
  s.temp = settings.path + ".part-" + std::to_string(::getpid());
  // Made here, so an unwritable place fails before anything is rendered.
  const int probe = ::open(s.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (probe < 0) {
    // The temporary name is ours; the viewer knows the name given.
    error = "cannot create " + settings.path + ": " + std::strerror(errno);
    return false;
  }
  ::close(probe);

  int video[2] = {-1, -1}, audio[2] = {-1, -1}, err[2] = {-1, -1};
  auto fail = [&](const std::string& message) {
    for (int* fd : {&video[0], &video[1], &audio[0], &audio[1], &err[0], &err[1]}) close_fd(*fd);
    ::unlink(s.temp.c_str());
    error = message;
    return false;
  };
  if (!make_pipe(video) || !make_pipe(audio) || !make_pipe(err))
    return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  // Fewer, larger writes of frames; the default size works too.
  ::fcntl(video[1], F_SETPIPE_SZ, 1 << 20);

  const std::vector<std::string> args = record_ffmpeg_args(container, settings.width, settings.height, s.temp);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_adddup2(&actions, video[0], 3);
  posix_spawn_file_actions_adddup2(&actions, audio[0], 4);
  posix_spawn_file_actions_addclosefrom_np(&actions, 5);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == ENOENT) return fail("ffmpeg not found on PATH");
  if (rc != 0) return fail(std::string("cannot start ffmpeg: ") + std::strerror(rc));
  close_fd(video[0]);
  close_fd(audio[0]);
  close_fd(err[1]);

  s.child = pid;
  s.guard_against_abrupt_end(pid);
  try {
    s.tail = std::make_unique<StderrTail>(err[0]);
    err[0] = -1;
    s.video = std::make_unique<PipeWriter>(video[1], video_queue_bytes);
    video[1] = -1;
    s.audio = std::make_unique<PipeWriter>(audio[1], audio_queue_bytes);
    audio[1] = -1;
  } catch (const std::system_error& e) {
    ::kill(pid, SIGKILL);
    s.video.reset();
    s.audio.reset();
    ::waitpid(pid, nullptr, 0);
    s.tail.reset();
    s.child = -1;
    s.drop_guard();
    return fail(std::string("cannot start a writer thread: ") + e.what());
  }
  s.silence.assign(size_t(samples_per_frame), 0);
  s.began = s.last_progress = Clock::now();
  s.started = true;
  return true;
}

void VideoRecorder::audio(const int16_t* samples, int32_t count) {
  State& s = *s_;
  if (!s.started || s.finished || count <= 0) return;
  s.audio->push(samples, size_t(count) * 2);
  s.samples += count;
}

void VideoRecorder::frame(const uint32_t* pixels, int32_t w, int32_t h) {
  State& s = *s_;
  if (!s.started || s.finished) return;
  if (w != s.settings.width || h != s.settings.height)
    s.fail_now("a frame of " + std::to_string(w) + "x" + std::to_string(h) + " in a recording of " +
            std::to_string(s.settings.width) + "x" + std::to_string(s.settings.height));
  s.video->push(pixels, size_t(w) * size_t(h) * 4);
  ++s.frames;
  // Silence where the show played nothing (muted, or the sound not yet
  // started), so the sound never falls behind the pictures.
  while (s.samples < s.frames * samples_per_frame) {
    const int64_t n = std::min<int64_t>(samples_per_frame, s.frames * samples_per_frame - s.samples);
    s.audio->push(s.silence.data(), size_t(n) * 2);
    s.samples += n;
  }
  if (!s.video->ok() || !s.audio->ok()) s.fail_now("");
  if (s.settings.progress) {
    const auto now = Clock::now();
    if (now - s.last_progress >= progress_interval) {
      s.last_progress = now;
      s.progress(false);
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
  const std::string error = s.conclude("");
  if (!error.empty()) std::fprintf(stderr, "zantrivo: cannot record: %s\n", error.c_str());
  return error.empty();
}
