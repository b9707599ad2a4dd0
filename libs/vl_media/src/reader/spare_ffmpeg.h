#pragma once
// ffmpeg started ahead of a decode that has not been asked for yet. Loading ffmpeg's couple of
// hundred libraries takes about a tenth of a second, as much as a paused seek's whole decode;
// a process started beforehand has done that by the time the seek comes.
//
// A spare knows only how to decode (threads, pixel format); what it decodes comes late: its
// input list (ffmpeg's concat format, which names the file and where to start) on its standard
// input, and its video filters on descriptor 3. ffmpeg reads the list while opening its input
// and the filters after, so both are written at once. The list and filters are made so that
// the frames are those of the decoder's own "-ss TIME -i FILE -vf FILTERS" command, bit for bit:
//   - a plain file starts at its start time plus TIME, as -ss seeks, and drops the frames
//     decoded before it, as -ss does;
//   - a recorder's segments are read from the one that holds TIME, whose start the list cannot
//     know, so their times are moved back by TIME in the filters instead.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vl_core/result.h"
#include "vl_media/media_error.h"
#include "vl_media/probe.h"
#include "vl_media/reader/segment_seek.h"
#include "vl_platform/child_process.h"

namespace vl_media::reader {

// What a spare is told at the start of a decode.
struct LateInput {
  std::string list;     // the concat list, for its standard input
  std::string filters;  // the video filters, for descriptor 3
};

// The late input decoding `path` from `start` (seconds after the file's start, three decimals
// as -ss is given them; empty: from the start) through `filters`, which is the decoder's -vf.
// `seek`: the file is a recorder's playlist read from those segments, `path` its playlist.
// `format`: the file's, as probed. None where a list cannot say it: a playlist read whole, a
// name with a line break, a segment folder with a "|", a plain file of a format whose times may
// jump (a transport stream, whose jumps ffmpeg smooths over only when it reads the file itself)
// or that starts before zero or at a time not known.
std::optional<LateInput> late_input(const std::filesystem::path& path, const std::string& start,
                                    const std::string& filters, const std::optional<SegmentSeek>& seek,
                                    const std::optional<FormatInfo>& format);

// A spare's arguments after the common ones: the decoder's, without input, start and filters.
std::vector<std::string> spare_arguments(unsigned threads, const std::string& pixel_format);

// A running spare for `command` (the located ffmpeg with spare_arguments), given `input` and
// left writing pictures to its standard output; while a SpareDecoders is held, fresh ones are
// started for the next calls with the same command. A few spares are kept per command, for two
// commands, each for a few seconds: one not taken by then ends.
vl::Result<vl_platform::ChildProcess, MediaError> start_from_spare(const vl_platform::Command& command,
                                                                   const LateInput& input);

// How many spares are waiting now (for tests and the log).
std::size_t spares_waiting();

}  // namespace vl_media::reader
