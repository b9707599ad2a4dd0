// The self-updater: version rules, the manifest, and whole checks against a local HTTP server.
#include "app/base/settings.h"
#include "app/base/update.h"

#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;

// Pins the updater from its parts to its whole: version and manifest reading as plain calls, then
// the guard against overlapping checks and the PowerShell quoting, then complete checks over HTTP.
// A complete check follows one path: the test publishes bytes and a manifest on a local server,
// calls base::check(), and reads the outcome with base::snapshot() or base::staged(). What counts
// as newer is measured against VL_FAKE_VERSION, which the UpdateCheck fixture sets before each of
// its tests and unsets after, so replies must be in place before the check is made.
TEST(UpdateVersions, ParseAndCompare) {
  // Missing parts count as zero, a suffix after "-" or "+" is dropped, and outer blanks and
  // repeated v's are skipped. A fourth part, an empty part or a number too large for 64 bits gives
  // no version at all, not a shortened one.
  const std::pair<std::string_view, std::optional<base::Version>> cases[] = {
      {"1.2", base::Version{1, 2, 0}},          {"1.2.3-beta.1", base::Version{1, 2, 3}}, {"1.2.3+build.5", base::Version{1, 2, 3}},
      {" V2.0.0 ", base::Version{2, 0, 0}},     {"vv3", base::Version{3, 0, 0}},          {"1.2.3.4", std::nullopt},
      {"1..2", std::nullopt},             {"1.2.", std::nullopt},             {"", std::nullopt},
      {"1.x", std::nullopt},              {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, v] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base::parse_version(text), v);
  }
  // Parts compare as numbers: 10 is above 9, though "1.10.0" sorts before "1.9.9" as text.
  EXPECT_TRUE(base::is_newer("1.10.0", "1.9.9"));
  EXPECT_FALSE(base::is_newer("1.2.3", "1.2.3"));
  EXPECT_TRUE(base::is_newer("2", "1.99.99"));
  EXPECT_FALSE(base::is_newer("v0.1.72", "0.1.72"));
  // With one side unreadable there is nothing to compare, so the answer is no update.
  EXPECT_FALSE(base::is_newer("0.1.73", "not a version"));
}

// The pieces are pasted in without escaping, so arguments must not hold quotes or backslashes.
// Several assets are joined by the caller with commas.
std::string manifest_with(const std::string& assets) {
  return R"({"tag_name": "v0.1.73", "html_url": "https://example.com/r", "assets": [)" + assets + "]}";
}
// The size is raw JSON text, not a number, so a test can also pass a fraction or a quoted string.
std::string asset(const std::string& name, const std::string& digest, const std::string& url = "https://d/x.exe",
                  const std::string& size = "10") {
  return R"({"name": ")" + name + R"(", "digest": ")" + digest + R"(", "browser_download_url": ")" + url +
         R"(", "size": )" + size + "}";
}

TEST(UpdateManifest, TagPageAndAssetChoice) {
  auto r = base::read_manifest(R"({"html_url": "x"})", true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "no tag_name in the release");
  // Cut-off JSON reports the parser's position and not the missing tag, so the two failures can be
  // told apart.
  r = base::read_manifest("{\"tag_name\": ", true);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("line 1 column"), std::string::npos) << r.error();

  const std::string name(base::kSetupAssetName), hex(64, 'a'), HEX(64, 'A');
  struct Case {
    const char* what;
    std::string assets;
    bool usable;
  };
  // An asset that can't be used doesn't fail the manifest: version and page are still read and
  // only the asset is left empty. In "the first match decides" the first entry with the right name
  // has an md5 digest, and the good entry after it is not tried.
  const Case cases[] = {
      {"usable", asset(name, "sha256:" + hex), true},
      {"upper-case digits are lowered", asset(name, "sha256:" + HEX), true},
      {"the prefix is exact", asset(name, "SHA256:" + hex), false},
      {"63 digits", asset(name, "sha256:" + hex.substr(1)), false},
      {"65 digits", asset(name, "sha256:" + hex + "a"), false},
      {"name case counts", asset("vorelle-windows-x86_64-setup.exe", "sha256:" + hex), false},
      {"the first match decides", asset(name, "md5:1") + "," + asset(name, "sha256:" + hex), false},
      {"plain http elsewhere is refused", asset(name, "sha256:" + hex, "http://example.com/x.exe"), false},
      {"plain http to this computer", asset(name, "sha256:" + hex, "http://127.0.0.1:8000/x.exe"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = base::read_manifest(manifest_with(c.assets), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->version, "0.1.73");
    EXPECT_EQ(m->page_url, "https://example.com/r");
    EXPECT_EQ(m->asset.has_value(), c.usable);
    if (m->asset) {
      // Compared with the lower-case form in the capitals row too, so the stored digest is already
      // normalised.
      EXPECT_EQ(m->asset->sha256, hex);
    }
  }
  // A size that isn't a whole, non-negative number reads as 0 and the asset stays usable.
  for (const char* size : {"-3", "12.5", "\"10\""}) {
    auto no_size = base::read_manifest(manifest_with(asset(name, "sha256:" + hex, "https://d/x", size)), true);
    EXPECT_EQ(no_size->asset->size, 0u) << size;
  }
  // A list at the top level and a numeric tag end in the same error as a missing tag.
  for (const char* no_tag : {R"(["v1.0.0"])", R"({"tag_name": 100})"}) {
    auto bad = base::read_manifest(no_tag, true);
    ASSERT_FALSE(bad) << no_tag;
    EXPECT_EQ(bad.error(), "no tag_name in the release");
  }
  // Without html_url the page falls back to the general download page.
  EXPECT_EQ(base::read_manifest(R"({"tag_name": "1.0.0-beta.1"})", false)->page_url, base::download_page_url());
  EXPECT_FALSE(base::read_manifest(manifest_with(asset(name, "sha256:" + hex)), false)->asset);  // not installed
}

TEST(UpdateState, NoSecondCheckWhileOneRunsOrAnUpdateIsReady) {
  const auto updater = std::make_shared<base::Updater>();
  // For each busy state a new request must neither raise the count of started checks nor replace
  // the state. The count is read anew per round, and index() compares just which state is held.
  for (base::State busy : {base::State(base::state::Checking{}), base::State(base::state::Downloading{"1.0.0", 0, 0}), base::State(base::state::Ready{"1.0.0"})}) {
    base::set_state(*updater, busy);
    const auto before = base::checks_started(*updater);
    base::spawn_check(updater);
    EXPECT_EQ(base::checks_started(*updater), before);
    EXPECT_EQ(base::snapshot(*updater).index(), busy.index());
  }
  base::set_state(*updater, base::state::Idle{});
}

TEST(UpdateQuoting, PowerShellLiterals) {
  EXPECT_EQ(base::powershell_quote("C:\\it's\\a.exe"), "'C:\\it''s\\a.exe'");
  // PowerShell also takes the curly quotes U+2019 and U+201B as single quotes, so they must be
  // doubled like the plain one or they would end the literal early.
  EXPECT_EQ(base::powershell_quote("\u2019x\u201B"), "'\u2019\u2019x\u201B\u201B'");
  EXPECT_EQ(base::powershell_quote(""), "''");
  EXPECT_EQ(base::powershell_quote("plain"), "'plain'");
}

using vl_http::testing::sha256_hex;

struct UpdateCheck : ::testing::Test {
  // Named after the running test, so tests don't share files. It must stay declared before temp,
  // which is built from it.
  fs::path dir = fs::path(VL_TEST_TMP) / "update" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::path temp = dir / "tmp";
  vl_http::testing::TestServer server;
  base::Updater updater;
  void SetUp() override {
    // Files left by an earlier run would blur the later checks that a directory is empty or a file
    // is gone.
    fs::remove_all(dir);
    fs::create_directories(temp);
    setenv("VL_FAKE_VERSION", "0.1.72", 1);
  }
  std::string url(const std::string& name) const { return server.url("/" + name); }
  void put(const std::string& name, const std::string& bytes) { server.reply("/" + name, {200, bytes}); }
  void TearDown() override { unsetenv("VL_FAKE_VERSION"); }
  // The last member is the program's path, which a staged update must hand back unchanged.
  base::CheckOptions options(bool installed) {
    return {url("latest.json"), installed, temp, "/opt/vorelle/vorelle"};
  }
  void manifest(const std::string& tag, const std::string& assets = "") {
    put("latest.json", R"({"tag_name": ")" + tag + R"(", "html_url": "https://example.com/r", "assets": [)" +
                                   assets + "]}");
  }
};

TEST_F(UpdateCheck, UpToDateAvailableAndFailedFetch) {
  manifest("v0.1.72");
  base::check(updater, options(true));
  EXPECT_TRUE(std::holds_alternative<base::state::UpToDate>(base::snapshot(updater)));

  setenv("VL_FAKE_VERSION", "0.0.1", 1);  // the request still names the version built in
  manifest("v0.1.73");
  // A copy that isn't installed gets Available with a page to open, where an installed one would
  // go on to download.
  base::check(updater, options(false));
  EXPECT_EQ(server.requests().back().header("User-Agent"), "Vorelle/" + std::string(vl::kVersion));
  const base::State s = base::snapshot(updater);
  ASSERT_TRUE(std::holds_alternative<base::state::Available>(s));
  EXPECT_EQ(std::get<base::state::Available>(s).version, "0.1.73");
  EXPECT_EQ(std::get<base::state::Available>(s).page_url, "https://example.com/r");

  base::CheckOptions missing = options(false);
  // No reply is set for this name, so the server's 404 has to appear in the message, and the
  // earlier Available state must give way to CheckFailed.
  missing.manifest_url = url("nothing-here.json");
  base::check(updater, missing);
  ASSERT_TRUE(std::holds_alternative<base::state::CheckFailed>(base::snapshot(updater)));
  EXPECT_NE(std::get<base::state::CheckFailed>(base::snapshot(updater)).message.find("404"), std::string::npos);
}

TEST_F(UpdateCheck, DownloadIsVerifiedThenStaged) {
  const std::string setup(3 * 1024 * 1024 + 17, 'z');  // several progress steps
  put("setup.exe", setup);
  // The manifest gives the size as 0 while the file has 3145745 bytes. The update still becomes
  // ready, so the stated size doesn't decide; the digest is computed from the real bytes.
  manifest("0.2.0", asset(std::string(base::kSetupAssetName), "sha256:" + sha256_hex(setup), url("setup.exe"), "0"));
  base::check(updater, options(true));
  ASSERT_TRUE(std::holds_alternative<base::state::Ready>(base::snapshot(updater))) << base::snapshot(updater).index();
  const auto staged_update = base::staged(updater);
  ASSERT_TRUE(staged_update);
  EXPECT_EQ(staged_update->setup, temp / "vorelle-update" / std::string(base::kSetupAssetName));
  EXPECT_EQ(staged_update->executable, fs::path("/opt/vorelle/vorelle"));
  EXPECT_EQ(fs::file_size(staged_update->setup), setup.size());
  EXPECT_FALSE(fs::exists(temp / "vorelle-update" / (std::string(base::kSetupAssetName) + ".part")));
  // Masking with perms::all drops the set-id and sticky bits, leaving 0700: nobody but the owner
  // may touch the directory the setup is started from.
  EXPECT_EQ(fs::status(temp / "vorelle-update").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(UpdateCheck, DigestMismatchRemovesTheFile) {
  put("setup.exe", "not the release");
  // The digest is well formed, so the manifest accepts the asset and the failure can come only
  // from comparing the downloaded bytes.
  manifest("0.2.0", asset(std::string(base::kSetupAssetName), "sha256:" + std::string(64, '0'), url("setup.exe")));
  base::check(updater, options(true));
  const base::State s = base::snapshot(updater);
  ASSERT_TRUE(std::holds_alternative<base::state::Failed>(s));
  EXPECT_EQ(std::get<base::state::Failed>(s).message, "the download does not match the release's SHA-256");
  // is_empty throws on a missing path, so the directory itself must remain, with neither the setup
  // nor a partial file in it.
  EXPECT_TRUE(fs::is_empty(temp / "vorelle-update"));
}

}  // namespace
}  // namespace vorelle::shell
