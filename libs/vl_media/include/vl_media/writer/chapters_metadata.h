#pragma once
// The chapters of an export in ffmpeg's metadata file format (";FFMETADATA1").

#include <span>
#include <string>

#include "vl_media/writer/writer_options.h"

namespace vl_media::writer {

// The header, then per chapter "[CHAPTER]", "TIMEBASE=1/1000", "START=", "END=", "title=",
// each line ending in "\n". A chapter ends where the next begins (`end_ms` for the last), and
// lasts at least 1 ms. "#", ";", "=", "\" and line feed in titles get a backslash.
std::string chapters_metadata(std::span<const ChapterMark> chapters, double end_ms);

}  // namespace vl_media::writer
