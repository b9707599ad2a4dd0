// Registering the tool server with agent hosts: the quoting of the copied command and the
// install links (the Claude Code workers are tried with the locator, in agents_test.cpp).

#include "app/screens/agent_hosts.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>


namespace vorelle::agents {
namespace {
namespace fs = std::filesystem;

TEST(AgentHosts, ShellQuote) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/opt/vorelle/vl", "/opt/vorelle/vl"},
      {"/my apps/vl", "'/my apps/vl'"},
      {"/it's/vl", "'/it'\\''s/vl'"},
      {"C:\\Program Files\\vl.exe", "'C:\\Program Files\\vl.exe'"},
      {"C:\\vl.exe", "'C:\\vl.exe'"},
      {"/a\u00A0b/vl", "'/a\u00A0b/vl'"},
      {"/a$b", "'/a$b'"},
      {"/a\"b", "'/a\"b'"},
      {"/a`b", "'/a`b'"},
      // Every byte the shell could read as more than a letter of the path is quoted.
      {"/opt/a;rm -rf x/vl", "'/opt/a;rm -rf x/vl'"},
      {"/a;b", "'/a;b'"},
      {"/a&b", "'/a&b'"},
      {"/a|b", "'/a|b'"},
      {"/a*b", "'/a*b'"},
      {"/a(b)", "'/a(b)'"},
      {"~/vl", "'~/vl'"},
      {"/caf\u00E9/vl", "'/caf\u00E9/vl'"},
      {"/usr/lib/vorelle-1.2_x86@64%+=:,./vl", "/usr/lib/vorelle-1.2_x86@64%+=:,./vl"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(screens::shell_quote(in), out);
  }
  EXPECT_EQ(screens::claude_add_command("/opt/vorelle/vl"), "claude mcp add --scope user vorelle -- /opt/vorelle/vl mcp");
  EXPECT_EQ(screens::claude_add_command("/my apps/vl"), "claude mcp add --scope user vorelle -- '/my apps/vl' mcp");
}

TEST(AgentHosts, InstallLinks) {
  EXPECT_EQ(screens::vscode_install_link("C:\\vl.exe"),
            "vscode:mcp/install?%7B%22name%22%3A%22vorelle%22%2C%22command%22%3A%22C%3A%5C%5Cvl.exe%22%2C%22args%22%3A%5B%22mcp%22%5D%7D");

  // The config is base64 of the compact JSON, percent-encoded: no raw "+", "/" or "=".
  for (const char* server : {"/opt/vorelle/vl", "/x/vl", "/?~>>/vl", "/a/~~~/vl"}) {
    SCOPED_TRACE(server);
    const std::string link = screens::cursor_install_link(server);
    const std::string prefix = "cursor://anysphere.cursor-deeplink/mcp/install?name=vorelle&config=";
    ASSERT_EQ(link.substr(0, prefix.size()), prefix);
    const std::string config = link.substr(prefix.size());
    EXPECT_EQ(config.find_first_of("+/="), std::string::npos);
    std::string b64;
    for (std::size_t i = 0; i < config.size(); ++i) {
      if (config[i] == '%') {
        b64 += char(std::stoi(config.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        b64 += config[i];
      }
    }
    std::string json(b64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(json.data()),
                                  reinterpret_cast<const unsigned char*>(b64.data()), int(b64.size()));
    ASSERT_GT(n, 0);
    json.resize(std::size_t(n));
    while (!json.empty() && json.back() == '\0') json.pop_back();  // the padding's bytes
    EXPECT_EQ(json, std::string("{\"command\":\"") + server + "\",\"args\":[\"mcp\"]}");
  }
}

}  // namespace
}  // namespace vorelle::agents
