#pragma once
// Base64 in the standard alphabet with "=" padding and no line breaks (OpenSSL underneath), for
// pictures sent inside JSON and for configuration carried in links.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vl {

std::string base64_encode(std::string_view bytes);
std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace vl
