// "vl mcp" driven as agent hosts drive it: the built program as a child over pipes, with a home
// and configuration folders of the test's own and no display.
#include "package_fixture.h"
#include "vl_image/decode.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"
#include "vl_project/package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the before and after comparisons need. A
// file that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One running server and the bytes read from it so far. Messages are one JSON text per line each
// way, and the helpers send one request at a time, so the next line read is taken as its reply.
class Server {
 public:
  // `home` holds the user's folders; `recent` the Recent list its prefs.json names.
  explicit Server(const fs::path& home, const std::vector<fs::path>& recent = {}) {
    fs::create_directories(home / "config/vorelle");
    std::string list;
    // Paths are put between quotes as they are, so they must hold no quote or backslash.
    for (const auto& p : recent) list += (list.empty() ? "\"" : ",\"") + p.string() + "\"";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // child starts.
    std::ofstream(home / "config/vorelle/prefs.json") << "{\"recent\": [" << list << "]}";
    // The child finds its folders through this process's environment, so these must be set before
    // the spawn. They stay set afterwards, until the next Server overwrites them.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    unsetenv("DISPLAY");
    vl_platform::Command command{VL_BIN, {"mcp"}};
    command.stdin_mode = command.stdout_mode = vl_platform::Stream::Pipe;
    auto child = vl_platform::ChildProcess::spawn(command);
    // EXPECT, as a constructor cannot use ASSERT, which returns from the function it is in.
    EXPECT_TRUE(child);
    if (child) child_ = std::move(*child);
  }

  void send_line(const std::string& line) {
    const std::string text = line + "\n";
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(child_.write_stdin(std::as_bytes(std::span(text.data(), text.size()))));
  }
  // The next message the server writes.
  vl_json::Value next() {
    std::size_t end;
    // A read may bring part of a line or several lines. After {"a":1}, a newline and {"b" have
    // arrived, the first message is returned and {"b" waits in pending_ for the next call.
    while ((end = pending_.find('\n')) == std::string::npos) {
      std::byte chunk[65536];
      auto n = child_.read_stdout(chunk);
      // A failed read or a closed pipe ends the wait with a plain string in place of a message;
      // otherwise a server that has exited would keep this loop turning.
      if (!n || *n == 0) return vl_json::Value("end of output");
      pending_.append(reinterpret_cast<const char*>(chunk), *n);
    }
    auto message = vl_json::parse(std::string_view(pending_).substr(0, end));
    // Erased only after parsing, since the parsed view points into pending_; the extra one drops
    // the newline.
    pending_.erase(0, end + 1);
    EXPECT_TRUE(message) << "a line that is no JSON";
    return message ? *message : vl_json::Value();
  }
  vl_json::Value request(int id, const std::string& method, const std::string& params = "{}") {
    // The params text goes in unchanged, which lets a test send a wrong shape such as [1].
    send_line(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method + R"(","params":)" +
              params + "}");
    vl_json::Value reply = next();
    // Catches a stray message read in place of the reply, such as an answer to a notification.
    EXPECT_EQ(reply.find("id") ? *reply.find("id") : vl_json::Value(), vl_json::Value(id)) << vl_json::print_compact(reply);
    return reply;
  }
  // tools/call's result.
  vl_json::Value call(int id, const std::string& name, const std::string& arguments) {
    vl_json::Value reply = request(id, "tools/call", R"({"name":")" + name + R"(","arguments":)" + arguments + "}");
    // A tool that fails still answers with a result, marked by isError. Only a protocol error has
    // no result, and that fails the test here.
    const auto* result = reply.find("result");
    EXPECT_TRUE(result) << vl_json::print_compact(reply);
    return result ? *result : vl_json::Value();
  }
  std::uint32_t finish() {
    // The end of its input is what tells the server to stop, so this must come before the wait. A
    // wait that fails gives 99, which no test takes for success.
    child_.close_stdin();
    auto code = child_.wait();
    return code ? *code : 99;
  }

 private:
  vl_platform::ChildProcess child_;
  std::string pending_;
};

fs::path fresh_home(const std::string& name) {
  const fs::path home = fs::path(VL_TEST_TMP) / name;
  // Clears what an earlier run left. Each test needs its own name, or it would wipe another's
  // home.
  fs::remove_all(home);
  fs::create_directories(home);
  return home;
}

std::vector<std::uint8_t> base64_decode(std::string_view text) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const auto at = kAlphabet.find(c);
    if (at == std::string_view::npos) continue;  // padding
    bits = (bits << 6) | std::uint32_t(at);
    // Each letter adds six bits and a byte leaves once eight are there. For "TQ==": T is 19 and Q
    // is 16, so bits is 1232 and count 12; count drops to 4 and 1232 >> 4 is 77, the letter M. The
    // cast cuts off bits already given out.
    if ((count += 6) >= 8) out.push_back(std::uint8_t(bits >> (count -= 8)));
  }
  return out;
}

std::string first_text(const vl_json::Value& result) {
  return std::string(result.find("content")->as_array().at(0).find("text")->as_string());
}
bool is_error(const vl_json::Value& result) { return result.find("isError")->as_bool(); }
std::int64_t error_code(const vl_json::Value& reply) {
  const auto* error = reply.find("error");
  // 0 means the reply held no error, so an unexpected success fails a comparison with a real code.
  return error ? std::int64_t(error->find("code")->as_double()) : 0;
}

TEST(CompanionMcp, HandshakeAndProtocolErrorsKeepTheSessionGoing) {
  Server server(fresh_home("handshake"));
  // The client's version where we speak it, else our newest.
  for (const auto& [asked, given] : {std::pair{"2025-03-26", "2025-03-26"}, std::pair{"1999-01-01", "2025-06-18"}}) {
    // Both rounds go to the same server with the same id, so a second initialize must be answered
    // too.
    const auto reply = server.request(1, "initialize", std::string(R"({"protocolVersion":")") + asked +
                                                          R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}})");
    const auto& result = *reply.find("result");
    EXPECT_EQ(result.find("protocolVersion")->as_string(), given);
    EXPECT_TRUE(result.find("capabilities")->find("tools"));
    EXPECT_EQ(result.find("serverInfo")->find("name")->as_string(), "vorelle");
    EXPECT_FALSE(result.find("serverInfo")->find("version")->as_string().empty());
  }
  server.send_line(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");  // no reply: the ping's comes next
  EXPECT_EQ(*server.request(2, "ping").find("result"), vl_json::Value(vl_json::Object{}));

  server.send_line("{not json");
  // Read with next(), not request(): a line that cannot be parsed has no id to give back.
  EXPECT_EQ(error_code(server.next()), -32700);
  EXPECT_EQ(error_code(server.request(3, "resources/list")), -32601);
  // Three ways to get invalid params: not an object, no tool name, and a name that no tool has.
  EXPECT_EQ(error_code(server.request(4, "tools/call", "[1]")), -32602);
  EXPECT_EQ(error_code(server.request(5, "tools/call", R"({"arguments":{}})")), -32602);
  EXPECT_EQ(error_code(server.request(6, "tools/call", R"({"name":"no_such_tool"})")), -32602);
  EXPECT_TRUE(server.request(7, "ping").find("result"));
  EXPECT_EQ(server.finish(), 0u);
}

TEST(CompanionMcp, ListsTheCatalogueEachWithAnOptionalProject) {
  Server server(fresh_home("list"));
  const auto reply = server.request(1, "tools/list");
  const auto& tools = reply.find("result")->find("tools")->as_array();
  // An exact count, so adding or removing a tool means changing it here.
  ASSERT_EQ(tools.size(), 49u);
  for (const auto& tool : tools) {
    SCOPED_TRACE(std::string(tool.find("name")->as_string()));
    EXPECT_FALSE(tool.find("description")->as_string().empty());
    const auto& schema = *tool.find("inputSchema");
    EXPECT_EQ(schema.find("type")->as_string(), "object");
    EXPECT_EQ(schema.find("properties")->find("project")->find("type")->as_string(), "string");
    if (const auto* required = schema.find("required")) {
      for (const auto& name : required->as_array()) EXPECT_NE(name.as_string(), "project");
    }
  }
  EXPECT_EQ(server.finish(), 0u);
}

TEST(CompanionMcp, NoProjectAndAnEmptyRecentListIsAClearToolError) {
  Server server(fresh_home("no-project"));
  const auto result = server.call(1, "get_project", "{}");
  EXPECT_TRUE(is_error(result));
  EXPECT_NE(first_text(result).find("No project to work on"), std::string::npos) << first_text(result);
  EXPECT_EQ(server.finish(), 0u);
}

// The length the package's first scene keeps of its recording, as saved.
double kept_ms(const fs::path& package) {
  // Opened from disk on each call, so it measures what the server saved, not what it holds in
  // memory. A package that does not open counts as 0.
  auto opened = vl_project::open_package(package);
  EXPECT_TRUE(opened);
  double kept = 0;
  if (opened)
    for (const auto& slice : opened->project.scenes.at(0).slices) kept += slice.source_end_ms - slice.source_start_ms;
  return kept;
}

TEST(CompanionMcp, EditsAPackageAndShowsItsFrames) {
  const fs::path package = vl_session::testing::make_package("mcp-edit", false);
  // Taken before any call, as the reference for both the refused edit and the backup.
  const std::string before = read_file(package / "project.json");
  // The package is the Recent list's first: calls without "project" work on it.
  Server server(fresh_home("edit"), {package});

  const auto project = server.call(1, "get_project", "{}");
  ASSERT_FALSE(is_error(project)) << first_text(project);
  EXPECT_TRUE(vl_json::parse(first_text(project))) << first_text(project);

  const auto refused = server.call(2, "split", R"({"at_ms":-5})");  // a tool error, the package untouched
  EXPECT_TRUE(is_error(refused));
  EXPECT_EQ(read_file(package / "project.json"), before);

  const std::string project_arg = R"("project":")" + package.string() + "\"";
  const auto cut = server.call(3, "cut", R"({"ranges":[{"start_ms":0,"end_ms":1000}],)" + project_arg + "}");
  ASSERT_FALSE(is_error(cut)) << first_text(cut);
  // The backup holds the bytes from just before the cut.
  EXPECT_EQ(read_file(package / "project.json.bak"), before);
  EXPECT_DOUBLE_EQ(kept_ms(package), 2000);  // 3 s less the cut second

  // The editor put the old project back: the next call works on what is on disk.
  fs::copy_file(package / "project.json.bak", package / "project.json", fs::copy_options::overwrite_existing);
  // The range from 2000 to 3000 exists only in the restored 3 s project; a server still holding
  // the 2 s one would have nothing there to cut.
  ASSERT_FALSE(is_error(server.call(4, "cut", R"({"ranges":[{"start_ms":2000,"end_ms":3000}]})")));
  EXPECT_DOUBLE_EQ(kept_ms(package), 2000);

  // What needs the editor's window is refused here.
  const auto export_asked = server.call(5, "open_export", "{}");
  EXPECT_TRUE(is_error(export_asked));
  EXPECT_NE(first_text(export_asked).find("needs the editor's window"), std::string::npos) << first_text(export_asked);

  const auto frames = server.call(6, "view_frames", R"({"at_ms":[500]})");
  ASSERT_FALSE(is_error(frames)) << first_text(frames);
  const auto& blocks = frames.find("content")->as_array();
  // One time asked gives two blocks, the picture being the second.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].find("type")->as_string(), "image");
  EXPECT_EQ(blocks[1].find("mimeType")->as_string(), "image/png");
  const std::vector<std::uint8_t> png = base64_decode(blocks[1].find("data")->as_string());
  auto image = vl_image::decode_image_as(png, vl_image::ImageFormat::Png);
  ASSERT_TRUE(image);
  // Multiplying crosswise compares the shapes without rounding: 640x360 gives 115200 on both
  // sides.
  EXPECT_EQ(image->width * 180, image->height * 320);  // the recording's 320x180, scaled
  std::ofstream(fs::path(VL_TEST_TMP) / "mcp-frame.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  EXPECT_EQ(server.finish(), 0u);
}

}  // namespace
