/*
 * Exercises download_set on a set of three small files and checks which are fetched, what progress
 * is reported and what remains after a failure. three_files() registers the bodies on the test
 * server and returns the matching SetDownload; each test changes that or the folder before the
 * call. Progress goes through record into steps, counted over the whole set and not per file.
 */
#include "vl_transcribe/model_set.h"

#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_server.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vl_transcribe {
namespace {

namespace fs = std::filesystem;
using namespace vl_http::testing;

class ModelSets : public ::testing::Test {
 protected:
  // The "set" folder itself is not created here, so download_set has to make it.
  void SetUp() override { dir = fresh_dir_for_this_test(VL_TEST_TMP) / "set"; }

  // Three files of 3, 1000 and 70000 bytes served at /f/<n>.
  SetDownload three_files() {
    // The total must match the table below: 3 + 1000 + 70,000 = 71,003.
    SetDownload d{ModelSet::Clone, dir, "onnx", {}, 71'003};
    const std::pair<const char*, std::size_t> files[] = {{"a.json", 3}, {"onnx/b.onnx", 1000}, {"onnx/b.onnx_data", 70'000}};
    for (const auto& [path, size] : files) {
      const std::string body = patterned_bytes(size);
      const std::string url = "/f/" + std::string(path);
      server.reply(url, {200, body});
      // The first location has no reply, so each fetched file shows up as two requests: the 404
      // and then the real one.
      d.files.push_back({path, {server.url("/missing"), server.url(url)}, sha256_hex(body), size});
    }
    return d;
  }
  TestServer server;
  fs::path dir;
  std::stop_source cancel;
  std::vector<DownloadProgress> steps;
  SetProgress record = [this](const DownloadProgress& p) { steps.push_back(p); };
};

TEST_F(ModelSets, MissingFilesAreFetchedInOrderWithTheSetsProgress) {
  SetDownload d = three_files();
  fs::create_directories(dir);
  // These bytes do not match the digest of a.json, yet the set still counts as complete below:
  // presence is not decided by the checksum.
  std::ofstream(dir / "a.json") << "old";  // present: kept and counted as done
  ASSERT_TRUE(download_set(d, record, cancel.get_token()));
  EXPECT_TRUE(set_complete(dir, d.files));
  EXPECT_EQ(read_file(dir / "a.json"), "old");
  EXPECT_EQ(read_file(dir / "onnx/b.onnx_data"), patterned_bytes(70'000));
  ASSERT_FALSE(steps.empty());
  // The first report already includes the 3 kept bytes, plus the 1000 of the first file fetched.
  EXPECT_EQ(steps.front().done, 3u + 1000u);
  EXPECT_EQ(steps.back(), (DownloadProgress{71'003, 71'003}));
  for (const DownloadProgress& p : steps) EXPECT_EQ(p.total, 71'003u);
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/missing", "/f/onnx/b.onnx", "/missing", "/f/onnx/b.onnx_data"}));
}

TEST_F(ModelSets, ACompleteSetMakesNoRequest) {
  SetDownload d = three_files();
  ASSERT_TRUE(download_set(d, record, cancel.get_token()));
  const std::size_t requests = server.requests().size();
  steps.clear();
  ASSERT_TRUE(download_set(d, record, cancel.get_token()));
  EXPECT_EQ(server.requests().size(), requests);
  EXPECT_TRUE(steps.empty());
}

TEST_F(ModelSets, FailuresAndCancelStopTheSetAndKeepFinishedFiles) {
  SetDownload d = three_files();
  // This digest no longer fits the body, so the last file fails after the first two are finished.
  d.files[2].sha256 = std::string(64, '0');
  auto bad = download_set(d, record, cancel.get_token());
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().text().starts_with("could not download the speech model:")) << bad.error().text();
  EXPECT_TRUE(fs::exists(dir / "onnx/b.onnx"));
  EXPECT_FALSE(fs::exists(dir / "onnx/b.onnx_data"));

  cancel.request_stop();
  EXPECT_EQ(download_set(d, record, cancel.get_token()).error().text(), "cancelled");

  fs::create_directories(dir.parent_path() / "blocked");
  // A regular file in the middle of the path makes creating the folder fail whatever the user's
  // permissions are.
  std::ofstream(dir.parent_path() / "blocked" / "file") << "x";
  d.folder = dir.parent_path() / "blocked" / "file" / "set";
  // Needs a new source, because cancel stays stopped after the request above.
  auto blocked = download_set(d, record, std::stop_source().get_token());
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message, "creating " + d.folder.string());
}

}  // namespace
}  // namespace vl_transcribe
