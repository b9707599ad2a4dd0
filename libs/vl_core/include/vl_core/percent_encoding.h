#pragma once
// Percent-encoding (RFC 3986): bytes outside a kept set become "%XX".

#include <string>
#include <string_view>

namespace vl {

// `text` with every byte but ASCII letters, digits and the characters of `also_kept` written
// as "%XX" (upper-case hex). Bytes of UTF-8 sequences are encoded one by one.
std::string percent_encode(std::string_view text, std::string_view also_kept);

}  // namespace vl
