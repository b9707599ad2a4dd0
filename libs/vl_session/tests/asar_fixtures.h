#pragma once
// Archives for the tests: real ones written by the pinned asar packer, and hand-made ones whose
// header says exactly what a case needs.

#include "temp_folder.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vl_session::testing {

// Packs `folder` into `archive` with the asar packer; `unpack` is a glob of files kept outside.
inline ::testing::AssertionResult pack_asar(const std::filesystem::path& folder, const std::filesystem::path& archive,
                                           std::string_view unpack = {}) {
  vl_platform::Command cmd{VL_NODE, {VL_ASAR_CLI, "pack", folder.string(), archive.string()}};
  if (!unpack.empty()) {
    cmd.args.push_back("--unpack");
    cmd.args.emplace_back(unpack);
  }
  auto done = vl_platform::run_to_completion(cmd);
  if (!done) return ::testing::AssertionFailure() << "asar did not run: " << done.error().message();
  if (done->exit_code != 0) return ::testing::AssertionFailure() << "asar failed: " << done->stderr_bytes;
  return ::testing::AssertionSuccess();
}

inline void append_le32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// An archive of `header_json` whose stored files start right after it, followed by `stored`.
inline std::string asar_bytes(std::string_view header_json, std::string_view stored) {
  std::string out;
  append_le32(out, 4);
  append_le32(out, static_cast<std::uint32_t>(header_json.size() + 8));
  append_le32(out, static_cast<std::uint32_t>(header_json.size() + 4));
  append_le32(out, static_cast<std::uint32_t>(header_json.size()));
  out += header_json;
  out += stored;
  return out;
}

}  // namespace vl_session::testing
