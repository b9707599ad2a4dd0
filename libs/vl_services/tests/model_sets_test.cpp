/*
 * Checks that the two model sets take their folder and download addresses from environment
 * variables. Each set is built once under test settings, then its folder, file count, total size
 * and ordered locations are compared.
 */
#include "vl_services/model_sets.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vl_services::narration {
namespace {

TEST(ModelSets, HostsAndFoldersComeFromTheSettings) {
  ::setenv("VL_WHISPER_MODELS", "/models", 1);
  ::setenv("VL_CLONE_MODEL_REPO", "http://clone.test/repo/", 1);
  ::setenv("VL_KOKORO_MODEL_REPO", "http://kokoro.test/repo", 1);
  ::setenv("VL_MISAKI_DATA_REPO", "http://misaki.test", 1);
  ::setenv("VL_MODEL_MIRROR_BASE", "http://mirror.test/models-v1", 1);
  // Both sets are built before the variables are cleared, and the checks come after, so a failed
  // ASSERT cannot leave the settings to later tests.
  const auto clone = clone_set();
  const auto kokoro = kokoro_set();
  for (const char* v : {"VL_WHISPER_MODELS", "VL_CLONE_MODEL_REPO", "VL_KOKORO_MODEL_REPO", "VL_MISAKI_DATA_REPO",
                        "VL_MODEL_MIRROR_BASE"})
    ::unsetenv(v);

  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->folder, "/models/chatterbox-turbo-q4");
  EXPECT_EQ(clone->subfolder, "onnx");
  ASSERT_EQ(clone->files.size(), 9u);
  // The slash at the end of the setting is not doubled.
  EXPECT_EQ(clone->files[0].locations, std::vector<std::string>{"http://clone.test/repo/tokenizer.json"});
  EXPECT_EQ(clone->total, 724'919'508u);

  ASSERT_TRUE(kokoro);
  EXPECT_EQ(kokoro->folder, "/models/kokoro-v1.0");
  // The mirror comes first, under a flat file name, then the source repository with its own path.
  EXPECT_EQ(kokoro->files[0].locations,
            (std::vector<std::string>{"http://mirror.test/models-v1/kokoro-model.onnx", "http://kokoro.test/repo/onnx/model.onnx"}));
  EXPECT_EQ(kokoro->files[1].locations.back(), "http://misaki.test/misaki/data/us_gold.json");
}

}  // namespace
}  // namespace vl_services::narration
