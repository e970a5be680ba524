// The child process of os/child_process.hpp: its inputs on descriptors 3
// and on, its stderr heard back, how it ended told, and a program that
// cannot start or will not end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/child_process.hpp"

namespace {
std::string read_all(PipeEnd& end) {
  std::string text;
  char buf[256];
  while (const size_t n = end.read_some(buf, sizeof buf)) text.append(buf, n);
  return text;
}
}  // namespace

TEST(ChildProcess, InputsInOrderStderrBackAndTheEndTold) {
  const struct {
    const char* exit;
    bool succeeded;
    const char* end;  // describe_end, when it did not succeed
  } cases[] = {
      {"exit 0", true, ""},
      {"exit 3", false, "sh failed with status 3"},
      {"kill -KILL $$", false, "sh was killed by signal 9 (SIGKILL)"},
  };
  const std::string sh = find_program("sh");
  ASSERT_FALSE(sh.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exit);
    ChildProcess child;
    std::string reason;
    const std::vector<std::string> args = {"sh", "-c", std::string("cat <&3 >&2; cat <&4 >&2; ") + c.exit};
    ASSERT_EQ(child.start(sh, args, {size_t(1) << 16, 0}, reason), ChildProcess::Start::started) << reason;
    EXPECT_TRUE(child.running());
    PipeEnd first = child.take_input(0), second = child.take_input(1), err = child.take_stderr();
    EXPECT_EQ(first.write_all("one,", 4), "");
    first.close();
    EXPECT_EQ(second.write_all("two", 3), "");
    second.close();
    EXPECT_EQ(read_all(err), "one,two");  // ends once the child has closed its side
    child.wait();
    EXPECT_FALSE(child.running());
    EXPECT_TRUE(child.poll());
    EXPECT_EQ(child.succeeded(), c.succeeded);
    if (!c.succeeded) {
      EXPECT_EQ(child.describe_end("sh"), c.end);
    }
  }
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy) {
  ChildProcess child;
  std::string reason;
  EXPECT_EQ(child.start("/nonexistent-dir/prog", {"prog"}, {0, 0}, reason), ChildProcess::Start::not_started);
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_FALSE(child.running());
  EXPECT_EQ(find_program("no-such-program-anywhere"), "");
}

// One that would never end: its work can be read while it is ours, and a
// kill ends it; a write to it after that fails instead of killing us.
TEST(ChildProcess, KilledWhileRunning) {
  ChildProcess child;
  std::string reason;
  ASSERT_EQ(child.start(find_program("sleep"), {"sleep", "1000"}, {0}, reason), ChildProcess::Start::started)
      << reason;
  EXPECT_FALSE(child.poll());
  uint64_t ticks = 0;
  EXPECT_TRUE(child.cpu_time(ticks));
  PipeEnd input = child.take_input(0);
  child.kill();
  child.wait();
  EXPECT_FALSE(child.succeeded());
  EXPECT_EQ(child.describe_end("sleep"), "sleep was killed by signal 9 (SIGKILL)");
  EXPECT_FALSE(child.cpu_time(ticks));  // no longer ours to look at
  EXPECT_EQ(input.write_all("x", 1), "Broken pipe");
}
