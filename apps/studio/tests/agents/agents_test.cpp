// The agent endpoint, the Claude Code locator and the workers that ask it, and percent-encoding.
#include "app/agents/agents.h"
#include "app/screens/agent_hosts.h"

#include "vl_services/device_id.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace vorelle::agents {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test an empty home of its own, named after the test, and puts HOME and SHELL back
// afterwards, since the environment is shared by the whole process.
struct Locator : ::testing::Test {
  fs::path dir = fs::path(VL_TEST_TMP) / "agents" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string saved_home, saved_shell;
  void SetUp() override {
    // Clears what an earlier run left; a leftover script would be found as the tool.
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    // Copied into strings because setenv may invalidate the pointer getenv returned.
    saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    saved_shell = std::getenv("SHELL") ? std::getenv("SHELL") : "";
    setenv("HOME", (dir / "home").c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", saved_home.c_str(), 1);
    // An empty saved value stands for a variable that was not set, so it is removed again.
    if (saved_shell.empty()) unsetenv("SHELL");
    else setenv("SHELL", saved_shell.c_str(), 1);
  }
  // Writes an executable script, replacing one already at that path, so a test can change how the
  // tool behaves between calls.
  fs::path file(const fs::path& p, const std::string& text = "#!/bin/sh\n") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    ::chmod(p.c_str(), 0755);
    return p;
  }
};

TEST_F(Locator, FilesFirstInOrderFoldersSkippedLinksFollowed) {
  fs::create_directories(dir / "home" / ".local/bin/claude");  // a folder does not count
  const fs::path real = file(dir / "elsewhere" / "claude");
  fs::create_directories(dir / "home" / ".claude/local");
  fs::create_symlink(real, dir / "home" / ".claude/local/claude");
  file(dir / "home" / ".bun/bin/claude");
  // The answer is the link's own path, not its target under "elsewhere", and it comes before the
  // ".bun" file, which also exists.
  EXPECT_EQ(find_claude_cli(), dir / "home" / ".claude/local/claude");
  fs::remove_all(dir / "home" / ".local/bin/claude");
  const fs::path first = file(dir / "home" / ".local/bin/claude");
  // With a file where the folder was, ".local/bin" comes before the other two places.
  EXPECT_EQ(find_claude_cli(), first);
}

TEST_F(Locator, TheLoginShellsAnswerIsCheckedAndBounded) {
  // The tool lies outside the home, so only the shell's answer can lead to it. The script prints
  // the path with two spaces on each side, which must be trimmed.
  const fs::path tool = file(dir / "tools" / "claude");
  const fs::path answers = file(dir / "answers.sh", "#!/bin/sh\necho '  " + tool.string() + "  '\n");
  setenv("SHELL", answers.c_str(), 1);
  EXPECT_EQ(find_claude_cli(), tool);
  // A bare name is not accepted as an answer; the path has to be absolute.
  setenv("SHELL", file(dir / "relative.sh", "#!/bin/sh\necho claude\n").c_str(), 1);
  EXPECT_EQ(find_claude_cli(), std::nullopt);
  setenv("SHELL", (dir / "no-such-shell").c_str(), 1);
  EXPECT_EQ(find_claude_cli(), std::nullopt);
  // A shell that never answers is given up on.
  setenv("SHELL", file(dir / "hangs.sh", "#!/bin/sh\nexec sleep 30\n").c_str(), 1);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(find_claude_cli(300ms), std::nullopt);
  // The limit passed is 300 ms and the script sleeps for 30 s; 5 s leaves room for a slow machine
  // yet still shows that the sleep was not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
}

// Each worker sends exactly one answer; `claude` is a script that answers as told.
template <class F, class... A>
screens::ClaudeCodeState answer(F body, A... args) {
  // The worker runs on this thread, so its answer must already be in the channel when it returns.
  // The second receive shows that no further answer was sent.
  auto [tx, rx] = vl::Channel<screens::ClaudeCodeState>::make();
  body(std::move(tx), args...);
  auto got = rx.try_recv();
  EXPECT_TRUE(got);
  EXPECT_FALSE(rx.try_recv());
  return got.value_or(screens::ClaudeCodeState{});
}

TEST_F(Locator, ClaudeCodeIsDetectedAndRegistered) {
  using Kind = screens::ClaudeCodeState::Kind;
  setenv("SHELL", "/bin/false", 1);  // the login shell finds nothing either
  EXPECT_EQ(answer(screens::detect_claude_code).kind, Kind::NotFound);
  EXPECT_EQ(answer(screens::register_claude_code, fs::path("/opt/vl")).kind, Kind::NotFound);

  // "mcp get vorelle" fails until "mcp add" has run with the server's command line.
  const fs::path claude = dir / "home/.local/bin/claude";
  const std::string log = (dir / "args.txt").string();
  // The script appends its arguments to the log. For "get" it exits with success only if the
  // ".added" file exists; any other command creates that file and succeeds.
  file(claude, "#!/bin/sh\necho \"$@\" >> '" + log + "'\n"
               "if [ \"$2\" = get ]; then [ -f '" + log + ".added' ]; exit $?; fi\n"
               "touch '" + log + ".added'\n");
  EXPECT_EQ(answer(screens::detect_claude_code).kind, Kind::NotRegistered);
  EXPECT_EQ(answer(screens::register_claude_code, fs::path("/my apps/vl")).kind, Kind::Connected);
  EXPECT_EQ(answer(screens::detect_claude_code).kind, Kind::Connected);
  std::ifstream in(log);
  std::string a, b;
  std::getline(in, a), std::getline(in, b);
  // The first logged line is the detection's "get", the second the registration's "add". echo
  // joins arguments with spaces, so the path's own space appears without quotes.
  EXPECT_EQ(b, "mcp add --scope user vorelle -- /my apps/vl mcp");

  // A failing "add" that says the server already exists counts as connected, despite exit status
  // 1.
  file(claude, "#!/bin/sh\necho 'MCP server vorelle already exists in user config' >&2; exit 1\n");
  EXPECT_EQ(answer(screens::register_claude_code, fs::path("/opt/vl")).kind, Kind::Connected);
  // The message is the first line of stderr that is not blank, trimmed: the empty line and the one
  // of spaces are passed over, and "more" is dropped.
  file(claude, "#!/bin/sh\nprintf '\\n   \\n  Error: config is read-only  \\nmore\\n' >&2; exit 3\n");
  EXPECT_EQ(answer(screens::register_claude_code, fs::path("/opt/vl")), (screens::ClaudeCodeState{Kind::Failed, "Error: config is read-only"}));
  // With nothing on stderr, a fixed text takes the message's place.
  file(claude, "#!/bin/sh\nexit 3\n");
  EXPECT_EQ(answer(screens::register_claude_code, fs::path("/opt/vl")), (screens::ClaudeCodeState{Kind::Failed, "claude mcp add failed"}));
}

TEST(PercentEncode, Bytes) {
  EXPECT_EQ(percent_encode("a b"), "a%20b");
  EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
  // Encoding goes byte by byte: the accented letter is two bytes in UTF-8 and gives two escapes.
  // The slash is escaped too.
  EXPECT_EQ(percent_encode("\u00e9/+"), "%C3%A9%2F%2B");
  EXPECT_EQ(percent_encode(""), "");
}

TEST(AgentEndpoint, NeedsTheDeviceIdAndUsesTheSettings) {
  setenv("VL_BACKEND_URL", "http://127.0.0.1:5/", 1);
  setenv("VL_BACKEND_PUBLIC_KEY", "key", 1);
  auto e = agents::agent_endpoint(std::string(64, 'a'));
  ASSERT_TRUE(e);
  // The base address ends in a slash, and the joined one must not double it.
  EXPECT_EQ(*e, (vl_agent::AgentEndpoint{"http://127.0.0.1:5/functions/v1/agent", "key", std::string(64, 'a')}));
  auto none = agents::agent_endpoint(std::nullopt);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), agents::kNoDeviceId);
  unsetenv("VL_BACKEND_URL");
  unsetenv("VL_BACKEND_PUBLIC_KEY");
  // The id has 64 characters even for a three-letter input, while a blank line yields no id.
  EXPECT_EQ(vl_backend::device_id_from("abc\n")->size(), 64u);
  EXPECT_EQ(vl_backend::device_id_from("\n"), std::nullopt);
}

}  // namespace
}  // namespace vorelle::agents
