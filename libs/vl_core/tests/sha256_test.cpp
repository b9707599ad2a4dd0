#include "vl_core/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vl {
namespace {

std::string sha256(std::string_view bytes) {
  Sha256 h;
  h.update(bytes);
  return h.hex_digest();
}

TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Fed in uneven pieces across block edges, the digest is the same as in one piece.
  std::string body(2 * 1'048'576 + 524'288, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = char(i * 31 % 251);
  Sha256 pieces;
  for (std::size_t at = 0, n = 1; at < body.size(); at += n, n = n * 3 % 997 + 1)
    pieces.update(std::string_view(body).substr(at, n));
  EXPECT_EQ(pieces.hex_digest(), sha256(body));
}

}  // namespace
}  // namespace vl
