/*
 * Runs short shell scripts and checks how read_output_lines cuts their piped output into lines,
 * with true returned at the end of the output and false when the callback stops it.
 */
#include "vl_platform/output_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl_platform {
namespace {

ChildProcess shell_printing(const std::string& script) {
  Command c{"/bin/sh", {"-c", script}};
  c.stdout_mode = Stream::Pipe;
  auto child = ChildProcess::spawn(c);
  EXPECT_TRUE(child);
  return std::move(*child);
}

TEST(OutputLines, SplitsAtLineFeedsAcrossBlocksAndKeepsALastPartialLine) {
  // The carriage return goes with its line feed, the empty line counts, and "end" is delivered
  // though no line feed follows it.
  auto child = shell_printing("printf 'a\\r\\nb\\n\\n'; head -c 20000 /dev/zero | tr '\\0' x; printf '\\nend'");
  std::vector<std::string> lines;
  EXPECT_TRUE(read_output_lines(child, [&](std::string_view l) {
    lines.emplace_back(l);
    return true;
  }));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], std::string(20000, 'x'));
  EXPECT_EQ(lines[4], "end");
  EXPECT_EQ(*child.wait(), 0u);
}

TEST(OutputLines, StopsAtTheLineThatSaysSo) {
  auto child = shell_printing("echo one; echo two; sleep 30");
  std::vector<std::string> lines;
  EXPECT_FALSE(read_output_lines(child, [&](std::string_view l) {
    lines.emplace_back(l);
    return l != "two";
  }));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  // The script still has its 30 second sleep ahead, so without the kill the wait could last that
  // long.
  child.kill();
  (void)child.wait();
}

}  // namespace
}  // namespace vl_platform
