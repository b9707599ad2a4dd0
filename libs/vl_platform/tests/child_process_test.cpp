#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <csignal>
#include <cerrno>

namespace vl_platform {
namespace {

// Test children are small shell scripts; the program itself never runs a shell.
Command sh(std::string script) { return Command{"/bin/sh", {"-c", std::move(script)}}; }

std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

TEST(ExitStatusText, DecimalOrHexWithTopBit) {
  EXPECT_EQ(exit_status_text(0), "exit code: 0");
  EXPECT_EQ(exit_status_text(1), "exit code: 1");
  EXPECT_EQ(exit_status_text(255), "exit code: 255");
  EXPECT_EQ(exit_status_text(0xc0000005u), "exit code: 0xc0000005");
}

TEST(RunToCompletion, CapturesBothStreamsAndTheExitCode) {
  auto r = run_to_completion(sh("printf out; printf err >&2; exit 3"));
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->exit_code, 3u);
  EXPECT_EQ(r->stdout_bytes, "out");
  EXPECT_EQ(r->stderr_bytes, "err");
}

TEST(RunToCompletion, ChildWritingMuchToBothStreamsDoesNotStall) {
  // 4 MB of error output before any standard output: a reader that took stderr only after
  // stdout would leave the child blocked on a full error pipe for ever.
  auto r = run_to_completion(sh("head -c 4000000 /dev/zero >&2; head -c 3000000 /dev/zero"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->stderr_bytes.size(), 4000000u);
  EXPECT_EQ(r->stdout_bytes.size(), 3000000u);
}

TEST(RunToCompletion, MissingProgramIsAnError) {
  auto r = run_to_completion(Command{"/nonexistent/program", {}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), std::errc::no_such_file_or_directory);
}

TEST(RunToCompletion, ArgumentsReachTheChildUnchanged) {
  auto r = run_to_completion(Command{"printf", {"%s|%s", "a b;$(x)", "'\"*"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->stdout_bytes, "a b;$(x)|'\"*");
}

TEST(ChildProcess, KilledChildReportsExitCodeOne) {
  auto child = ChildProcess::spawn(sh("sleep 30"));
  ASSERT_TRUE(child);
  child->kill();
  auto code = child->wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 1u);
  EXPECT_EQ(*child->wait(), 1u);  // reaped once, same answer again
}

TEST(ChildProcess, WriteAfterTheChildClosedItsInputIsBrokenPipe) {
  Command c = sh("exec 0<&-; sleep 5");
  c.stdin_mode = Stream::Pipe;
  auto child = ChildProcess::spawn(c);
  ASSERT_TRUE(child);
  std::string chunk(1 << 20, 'x');
  std::error_code failure;
  for (int i = 0; i < 8 && !failure; ++i) {
    auto w = child->write_stdin(bytes_of(chunk));
    if (!w) failure = w.error();
  }
  EXPECT_EQ(failure, std::errc::broken_pipe);  // and we are still alive: SIGPIPE is ignored
}

TEST(ChildProcess, StdinPipeIsNotInheritedByLaterChildren) {
  Command reader = sh("cat > /dev/null");
  reader.stdin_mode = Stream::Pipe;
  auto first = ChildProcess::spawn(reader);
  ASSERT_TRUE(first);
  auto second = ChildProcess::spawn(sh("sleep 30"));  // would hold first's stdin open if inherited
  ASSERT_TRUE(second);
  ASSERT_TRUE(first->write_stdin(bytes_of("hello")));
  first->close_stdin();
  const auto start = std::chrono::steady_clock::now();
  auto code = first->wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}  // `second` is killed and reaped here


TEST(ChildProcess, ASecondInputReachesTheChildOnDescriptorThreeAndOnlyWhenAsked) {
  // The child reads its standard input to the end first, then descriptor 3: each ends only
  // when we close it, so the two are read in the order the child chooses, not ours.
  Command both = sh("cat; echo; cat <&3");
  both.stdin_mode = Stream::Pipe;
  both.second_input_mode = Stream::Pipe;
  both.stdout_mode = Stream::Pipe;
  auto child = ChildProcess::spawn(both);
  ASSERT_TRUE(child);
  ASSERT_TRUE(child->write_second_input(bytes_of("filters")));
  child->close_second_input();
  ASSERT_TRUE(child->write_stdin(bytes_of("list")));
  child->close_stdin();
  auto out = child->read_stdout_to_end();
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "list\nfilters");
  auto code = child->wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);

  // Without one, descriptor 3 is closed in the child, whatever we hold there.
  auto alone = run_to_completion(sh("if [ -e /proc/self/fd/3 ]; then echo open; else echo closed; fi"));
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->stdout_bytes, "closed\n");
  ChildProcess none;
  EXPECT_FALSE(none.write_second_input(bytes_of("x")));
}
TEST(ChildProcess, ReadsStdoutInPiecesAndTakesStderrOnce) {
  Command c = sh("printf abcdef; printf oops >&2; exit 2");
  c.stdout_mode = Stream::Pipe;
  c.stderr_mode = Stream::Pipe;
  auto child = ChildProcess::spawn(c);
  ASSERT_TRUE(child);
  std::byte buf[4];
  std::string got;
  for (;;) {
    auto n = child->read_stdout(buf);
    ASSERT_TRUE(n);
    if (*n == 0) break;
    got.append(reinterpret_cast<const char*>(buf), *n);
  }
  EXPECT_EQ(got, "abcdef");
  EXPECT_EQ(*child->wait(), 2u);
  EXPECT_EQ(child->take_stderr(), "oops");
  EXPECT_EQ(child->take_stderr(), "");
}

TEST(ChildProcess, MovedFromOwnerLeavesTheChildToTheNewOwner) {
  auto child = ChildProcess::spawn(sh("exit 4"));
  ASSERT_TRUE(child);
  ChildProcess moved = std::move(*child);
  auto code = moved.wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 4u);
}

}  // namespace
}  // namespace vl_platform

namespace vl_platform {
namespace {

TEST(ChildProcess, DestroyingARunningChildKillsAndReapsIt) {
  pid_t pid = -1;
  {
    auto child = ChildProcess::spawn(Command{"/bin/sh", {"-c", "sleep 30"}});
    ASSERT_TRUE(child);
    pid = child->pid();
  }
  EXPECT_NE(::kill(pid, 0), 0);  // gone, and not left as a zombie
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace vl_platform
