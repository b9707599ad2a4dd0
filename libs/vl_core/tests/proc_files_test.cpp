#include "vl_core/testing/proc_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

namespace vl::testing {
namespace {

// The name is the text between the first '(' and the last ')': a program may call itself
// anything, spaces and brackets included. A line cut before the state is no stat line.
TEST(ProcStat, SplitsTheNameFromTheFieldsAfterIt) {
  struct Case {
    std::string_view line;
    std::optional<std::string_view> name;
    char state = '?';
    pid_t parent = 0;
  };
  const Case cases[] = {
      {"12 (ffmpeg) S 1 12 12 0", "ffmpeg", 'S', 1},
      {"13 (a) (b) c) R 12 13", "a) (b) c", 'R', 12},
      {"14 () Z 7\n", "", 'Z', 7},
      {"15 (sh", std::nullopt},
      {"16 (sh) S", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto stat = ProcStat::parse(c.line);
    ASSERT_EQ(stat.has_value(), c.name.has_value());
    if (!stat) continue;
    EXPECT_EQ(stat->name(), *c.name);
    EXPECT_EQ(stat->state(), c.state);
    EXPECT_EQ(stat->parent(), c.parent);
  }
  const auto self = read_proc_stat("/proc/self");
  ASSERT_TRUE(self);
  EXPECT_EQ(self->parent(), ::getppid());
  EXPECT_TRUE(self->number(22));  // the start time
  EXPECT_EQ(self->field(99), "");
}

// A process that has ended and been reaped is gone from every reading, as an answer.
TEST(ProcFiles, AProcessThatEndedReadsAsGone) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::filesystem::path entry = "/proc/" + std::to_string(child);
  EXPECT_TRUE(read_proc_stat(entry));
  EXPECT_EQ(proc_ids(entry / "task"), std::vector<pid_t>{child});
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_EQ(read_proc_file(entry / "cmdline"), std::nullopt);
  EXPECT_EQ(read_proc_stat(entry), std::nullopt);
  EXPECT_TRUE(proc_ids(entry / "task").empty());
}

}  // namespace
}  // namespace vl::testing
