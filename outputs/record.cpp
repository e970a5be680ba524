#include "outputs/record.hpp"

#include "os/signals.hpp"
#include "outputs/output_file.hpp"
#include "run/system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>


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
  if (fds[0] >= 0 && fds[1] >= 0) return true;
  // Moving them up fails with EINVAL when the limit of descriptors is below
  // ten: the cause is the limit.
  if (errno == EINVAL) errno = EMFILE;
  if (fds[0] >= 0) ::close(fds[0]);
  if (fds[1] >= 0) ::close(fds[1]);
  return false;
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
  ~PipeWriter() {
    stop(true);
    join();
  }

  // Queues a copy of the bytes, waiting while the queue is full; false once
  // a write has failed, or when the wait was cut short: by a signal, or by
  // `stuck` saying ffmpeg has stopped working (then stalled() is true).
  bool push(const void* data, size_t n, const std::function<bool()>& stuck) {
    if (n == 0) return ok();
    std::vector<uint8_t> chunk;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!(error_ || queued_ == 0 || queued_ + n <= max_queued_)) {
        room_.wait_for(lock, std::chrono::milliseconds(50));
        if (signals_pending()) return false;
        // `stuck` looks at both pipes: not under this one's lock.
        lock.unlock();
        const bool given_up = stuck();
        lock.lock();
        if (given_up) {
          stalled_ = true;
          return false;
        }
      }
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

  // Lets the queue drain, or drops it when `abandon`; the thread closes
  // the pipe when done. join() waits for that.
  void stop(bool abandon) {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    abandon_ = abandon_ || abandon;
    work_.notify_all();
  }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool done() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
  }
  // Bytes ffmpeg has taken so far: its progress.
  uint64_t written() {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
  }
  bool stalled() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stalled_;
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
      written_ += chunk.size();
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
    finished_ = true;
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
  uint64_t written_ = 0;
  int error_ = 0;
  bool closing_ = false, abandon_ = false, finished_ = false, stalled_ = false;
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

// Whether ffmpeg is getting on with its work, for the waits on it: bytes
// taken from the pipes or written to the file, and CPU time spent (all its
// threads', from /proc/PID/stat) are progress. While one of its threads is
// runnable but waiting for a CPU (state R), the time is the machine's load
// and does not count either: idle time runs up only while ffmpeg sleeps,
// is stopped or waits for something that does not come. Read only while
// the child is ours, not yet waited for.
class ProgressWatcher {
 public:
  explicit ProgressWatcher(pid_t pid) : pid_(pid), task_dir_("/proc/" + std::to_string(pid) + "/task") {}

  // A wait begins: idle time counts from the next look.
  void restart() { fresh_ = true; }

  // Takes a look, given the bytes moved so far; the idle time since the
  // wait began.
  Clock::duration idle(uint64_t bytes) {
    const auto now = Clock::now();
    const uint64_t cpu = cpu_ticks();
    if (fresh_ || bytes != bytes_ || cpu != cpu_) {
      fresh_ = false;
      bytes_ = bytes;
      cpu_ = cpu;
      idle_ = {};
    } else if (!waiting_for_cpu()) {
      idle_ += now - last_;
    }
    last_ = now;
    return idle_;
  }

 private:
  // utime + stime, in clock ticks; the last value read if the file cannot be.
  uint64_t cpu_ticks() {
    std::string stat;
    if (!read_stat("/proc/" + std::to_string(pid_) + "/stat", stat)) return cpu_;
    // The fields after the name (which may hold anything, a ')' too):
    // state is the first, utime and stime the 12th and 13th.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return cpu_;
    const char* p = stat.data() + close + 1;
    const char* end = stat.data() + stat.size();
    uint64_t field[13] = {};
    for (int i = 0; i < 13 && p < end; ++i) {
      while (p < end && *p == ' ') ++p;
      if (i > 0) p = std::from_chars(p, end, field[i]).ptr;
      while (p < end && *p != ' ') ++p;
    }
    return field[11] + field[12];
  }

  // Some thread of ffmpeg is runnable.
  bool waiting_for_cpu() {
    DIR* dir = ::opendir(task_dir_.c_str());
    if (!dir) return false;
    bool runnable = false;
    std::string stat;
    while (const dirent* e = ::readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      if (!read_stat(task_dir_ + "/" + e->d_name + "/stat", stat)) continue;
      const size_t close = stat.rfind(')');
      if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'R') {
        runnable = true;
        break;
      }
    }
    ::closedir(dir);
    return runnable;
  }

  static bool read_stat(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[1024];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    if (n <= 0) return false;
    out.assign(buf, size_t(n));
    return true;
  }

  const pid_t pid_;
  const std::string task_dir_;
  bool fresh_ = true;
  uint64_t bytes_ = 0, cpu_ = 0;
  Clock::duration idle_{};
  Clock::time_point last_;
};

// The first executable called `name` on PATH, or "" when there is none.
std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  for (;;) {
    const size_t colon = dirs.find(':', from);
    const size_t length = (colon == std::string::npos ? dirs.size() : colon) - from;
    std::string candidate;
    if (length == 0) candidate.push_back('.');  // an empty entry is the current folder
    else candidate.append(dirs, from, length);
    candidate.push_back('/');
    candidate.append(name);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string::npos) return "";
    from = colon + 1;
  }
}

// Starts `program` with /dev/null on its fds 0 and 1 and the three pipe
// ends on 2, 3 and 4, in a process group of its own (a Ctrl-C to ours is
// ours to act on: we finish the recording), killed should we die first,
// and with SIGPIPE and SIGXFSZ as the process found them. The pid, or -1
// with errno set.
pid_t spawn_child(const std::string& program, const std::vector<std::string>& args, int err_fd, int video_fd,
                  int audio_fd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int report[2] = {-1, -1};  // the child's errno if exec fails; closed by a good exec
  if (!make_pipe(report)) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    close_fd(report[0]);
    close_fd(report[1]);
    errno = e;
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    signals_restore_for_child();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null_in = ::open("/dev/null", O_RDONLY);
    const int null_out = ::open("/dev/null", O_WRONLY);
    if (null_in < 0 || null_out < 0 || ::dup2(null_in, 0) < 0 || ::dup2(null_out, 1) < 0 ||
        ::dup2(err_fd, 2) < 0 || ::dup2(video_fd, 3) < 0 || ::dup2(audio_fd, 4) < 0) {
      const int e = errno;
      (void)!::write(report[1], &e, sizeof e);
      ::_exit(127);
    }
    // Everything above 4 goes, but the report pipe, which exec closes.
    for (int fd = 5; fd < 1024; ++fd)
      if (fd != report[1]) ::close(fd);
    ::execv(program.c_str(), argv.data());
    const int e = errno;
    (void)!::write(report[1], &e, sizeof e);
    ::_exit(127);
  }
  close_fd(report[1]);
  int child_errno = 0;
  ssize_t got;
  while ((got = ::read(report[0], &child_errno, sizeof child_errno)) < 0 && errno == EINTR) {
  }
  close_fd(report[0]);
  if (got == ssize_t(sizeof child_errno)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = child_errno;
    return -1;
  }
  return pid;
}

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

std::vector<std::string> record_ffmpeg_args(RecordContainer container, int32_t w, int32_t h, int32_t scale,
                                            const std::string& output) {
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
  add(no_probing);
  add_words(format.sound_input);
  add({"-f", "s16le", "-sample_rate", std::to_string(VideoRecorder::sample_rate), "-ch_layout", "mono",
       "-i", "pipe:4"});
  // No random identifiers in the file: the same run, the same bytes.
  if (format.pictures) add({"-map", "0:v:0", "-map", "1:a:0"});
  else add({"-map", "0:a:0"});
  add({"-fflags", "+bitexact"});
  // Whole-pixel blocks, as the window scales: nothing blurred or invented.
  if (format.pictures && scale > 1)
    add({"-vf", "scale=iw*" + std::to_string(scale) + ":ih*" + std::to_string(scale) + ":flags=neighbor"});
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
  pid_t child = -1;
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
  int guard = -1;  // signals.hpp: what an abrupt end undoes
  bool pictures = true;  // false: the sound alone

  // An abrupt end removes the temporary file, and kills ffmpeg while it is
  // ours to kill (not once it has been waited for: its pid may then be
  // another's).
  void guard_against_abrupt_end(pid_t pid) {
    signals_release(guard);
    guard = signals_guard(nullptr, pid);  // the file has its own guard (output_create)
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

  // Bytes ffmpeg has moved so far: taken from both pipes, and written.
  uint64_t bytes_moved() {
    const off_t size = file_size(temp);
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
    if (abandon && child > 0) ::kill(child, SIGKILL);
    video->stop(abandon);
    audio->stop(abandon);
    int status = 0;
    bool stuck = false;
    watch->restart();
    for (;;) {
      const pid_t r = ::waitpid(child, &status, WNOHANG);
      if (r == child || (r < 0 && errno != EINTR)) break;
      const Clock::duration patience =
          hurry || signals_pending() ? Clock::duration(std::chrono::milliseconds(500)) : stall_limit();
      if (watch->idle(bytes_moved()) > patience) {
        ::kill(child, SIGKILL);
        stuck = true;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Waited for: from here its pid may be another's.
    child = -1;
    drop_guard();
    video->join();
    audio->join();
    tail->join();
    const int write_error = video->error() ? video->error() : audio->error();
    if (error.empty()) {
      std::string why;
      if (stuck) error = hurry ? "ffmpeg did not finish when the run was asked to end, and was killed"
                               : "ffmpeg made no progress for " + seconds_text() + ", and was killed";
      else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error = describe_status(status, tail->last_line());
      else if (write_error) error = std::string("cannot write to ffmpeg: ") + std::strerror(write_error);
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
  if (s.child > 0) ::kill(s.child, SIGKILL);
  s.video->stop(true);
  s.audio->stop(true);
  if (s.child > 0)
    while (::waitpid(s.child, nullptr, 0) < 0 && errno == EINTR) {
    }
  s.video->join();
  s.audio->join();
  s.tail->join();
  output_abandon(s.out);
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
  // The video is written under a temporary name beside it, made here, so
  // an unwritable place fails before anything is rendered.
  if (!output_prepare(settings.path, s.out, error) || !output_create(s.out, error)) {
    error = "cannot create " + settings.path + ": " + error;
    return false;
  }
  s.temp = s.out.temp;

  int video[2] = {-1, -1}, audio[2] = {-1, -1}, err[2] = {-1, -1};
  auto fail = [&](const std::string& message) {
    for (int* fd : {&video[0], &video[1], &audio[0], &audio[1], &err[0], &err[1]}) close_fd(*fd);
    output_abandon(s.out);
    error = message;
    return false;
  };
  const std::string program = find_on_path("ffmpeg");
  if (program.empty()) return fail("ffmpeg not found on PATH");
  if (!make_pipe(video) || !make_pipe(audio) || !make_pipe(err))
    return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  // Fewer, larger writes of frames; the default size works too.
  ::fcntl(video[1], F_SETPIPE_SZ, 1 << 20);

  s.pictures = video_format(container).pictures;
  const std::vector<std::string> args =
      record_ffmpeg_args(container, settings.width, settings.height, settings.scale, s.temp);
  const pid_t pid = spawn_child(program, args, err[1], video[0], audio[0]);
  if (pid < 0) return fail(std::string("cannot start ffmpeg: ") + std::strerror(errno));
  close_fd(video[0]);
  close_fd(audio[0]);
  close_fd(err[1]);

  s.child = pid;
  s.guard_against_abrupt_end(pid);
  s.watch = std::make_unique<ProgressWatcher>(pid);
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
  while (s.samples < s.frames * samples_per_frame) {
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
  const std::string error = s.conclude("", status >= 128);
  if (!error.empty()) std::fprintf(stderr, "zantrivo: cannot record: %s\n", error.c_str());
  return error.empty();
}
