/*
 * Checks where speech models are looked for, how their file names and addresses are built, and
 * when a model counts as installed. The functions under test read environment variables, so each
 * test changes these through an EnvGuard that restores them at the end. The last test follows
 * ensure_whisper_model down both paths: returning an installed file, and trying to fetch a missing
 * one.
 */
#include "vl_transcribe/models.h"
#include "vl_transcribe/whisper_model_fetch.h"

#include "env_guard.h"
#include "vl_http/testing/test_server.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vl_transcribe {
namespace {

namespace fs = std::filesystem;

TEST(ModelsDir, EnvironmentFirstThenTheUserDataFolder) {
  testing::EnvGuard env;
  env.set("VL_WHISPER_MODELS", "/somewhere/models");
  EXPECT_EQ(models_dir(), fs::path("/somewhere/models"));
  EXPECT_EQ(whisper_model_path(WhisperModel::Small), fs::path("/somewhere/models/ggml-small.bin"));
  // Each step removes the source that won before, so the next in line shows: the variable for
  // models, then XDG_DATA_HOME, then HOME, then no folder.
  env.set("VL_WHISPER_MODELS", std::nullopt);
  env.set("XDG_DATA_HOME", "/data");
  EXPECT_EQ(models_dir(), fs::path("/data/Vorelle/data/models"));
  env.set("XDG_DATA_HOME", std::nullopt);
  env.set("HOME", "/home/u");
  EXPECT_EQ(models_dir(), fs::path("/home/u/.local/share/Vorelle/data/models"));
  env.set("HOME", std::nullopt);
  EXPECT_EQ(models_dir(), std::nullopt);
  EXPECT_EQ(whisper_model_path(WhisperModel::Base), std::nullopt);
  auto r = ensure_whisper_model(WhisperModel::Base, nullptr, std::stop_token());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "no folder for speech models");
}

TEST(WhisperModels, NamesSizesAndLocations) {
  testing::EnvGuard env;
  // This base ends in a slash and the repository does not; the addresses expected below have a
  // single slash at each join.
  env.set("VL_MODEL_MIRROR_BASE", "http://mirror.test/models-v1/");
  env.set("VL_WHISPER_MODEL_REPO", "http://hub.test/owner/repo");
  EXPECT_EQ(whisper_file_name(WhisperModel::Base), "ggml-base.bin");
  EXPECT_EQ(whisper_model_info(WhisperModel::Base).size, 147'951'465u);
  EXPECT_EQ(whisper_model_info(WhisperModel::Small).size, 487'601'967u);
  for (auto m : {WhisperModel::Base, WhisperModel::Small}) {
    const std::string_view digest = whisper_model_info(m).sha256;
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string_view::npos) << digest;
  }
  EXPECT_EQ(whisper_model_urls(WhisperModel::Small),
            (std::vector<std::string>{"http://mirror.test/models-v1/ggml-small.bin",
                                      "http://hub.test/owner/repo/resolve/main/ggml-small.bin"}));
}

TEST(WhisperModels, InstalledOnlyAtTheExactLength) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "installed";
  // The folder name is fixed, so files from an earlier run have to go first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  testing::EnvGuard env;
  env.set("VL_WHISPER_MODELS", dir.string());
  EXPECT_FALSE(whisper_model_installed(WhisperModel::Base));
  const auto file = dir / "ggml-base.bin";
  { std::ofstream(file) << "x"; }
  // Growing the file by resizing avoids writing some 148 MB. It ends one byte short, which must
  // not count as installed.
  fs::resize_file(file, whisper_model_info(WhisperModel::Base).size - 1);  // sparse
  EXPECT_FALSE(whisper_model_installed(WhisperModel::Base));
  fs::resize_file(file, whisper_model_info(WhisperModel::Base).size);
  // The contents are still an "x" and zeros, so this check goes by length and not by checksum.
  EXPECT_TRUE(whisper_model_installed(WhisperModel::Base));
  EXPECT_FALSE(whisper_model_installed(WhisperModel::Small));

  // An installed model is used without a request.
  vl_http::testing::TestServer server;
  // Both locations point at the test server, so a request to either would show in paths().
  env.set("VL_MODEL_MIRROR_BASE", server.url("/m"));
  env.set("VL_WHISPER_MODEL_REPO", server.url("/hub"));
  auto r = ensure_whisper_model(WhisperModel::Base, nullptr, std::stop_token());
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, file);
  EXPECT_TRUE(server.paths().empty());

  // A missing one is fetched, mirror first, into a folder made on the way.
  env.set("VL_WHISPER_MODELS", (dir / "new" / "folder").string());
  // No replies are registered, so both locations fail with 404. The order of requests and the new
  // folder are what counts here, and the folder remains after the failure.
  r = ensure_whisper_model(WhisperModel::Small, nullptr, std::stop_token());
  ASSERT_FALSE(r);
  EXPECT_TRUE(fs::is_directory(dir / "new" / "folder"));
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/m/ggml-small.bin", "/hub/resolve/main/ggml-small.bin"}));
}

}  // namespace
}  // namespace vl_transcribe
