#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes straight (not premultiplied) RGBA8 rows as a PNG file; false on any failure.
bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, std::uint32_t width,
               std::uint32_t height);
