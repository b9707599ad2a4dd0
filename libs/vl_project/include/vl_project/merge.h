#pragma once
// Appending one recording's project to another: after the join has put the appended recording
// behind the destination's, the appended project's editing work follows it, shifted in time,
// and its voice-over, media and transcript files are copied into the destination package.

#include "vl_core/result.h"
#include "vl_project/error.h"
#include "vl_project/package.h"
#include "vl_project/transcript.h"
#include "vl_recording/folder/join_outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vl_project::merge {

// What the join of the two recordings reports: one record from the recording library.
using vl_recording::merge::JoinOutcome;

// Appended voice-over file name -> the name it now has in the destination's "voiceovers".
using Renames = std::unordered_map<std::string, std::string>;

// Copies the appended package's voice-over, media and transcript files into the destination,
// merges the microphone transcript of session 0, the markers and the first scenes, and reads the
// destination's (joined) recording metadata again. Names taken from the appended package that
// would lead outside a package folder are not copied. The caller saves the destination.
vl::Result<void, Error> append_package(ProjectPackage& destination, const ProjectPackage& appended,
                                       const JoinOutcome& join);

// The scene part: every appended record gets a new id and moves behind the destination's
// output (U) and source (D = first_ms) time; stretches without a camera get
// "screen-only" layouts; layouts end up sorted by start.
void append_scene(Scene& destination, const Scene& appended, const JoinOutcome& join, const Renames& renames);

// Copies a file, replacing the target and creating its folder. Io at the folder or the target.
vl::Result<void, Error> copy_file(const std::filesystem::path& source, const std::filesystem::path& target);

// The items that start before `t_ms`, in order.
std::vector<TranscriptItem> keep_items_before(const std::vector<TranscriptItem>& items, double t_ms);
// Appends `added` in order, each moved later by `offset_ms`; nothing else of an item changes.
void append_items_shifted(std::vector<TranscriptItem>& items, const std::vector<TranscriptItem>& added,
                          double offset_ms);

}  // namespace vl_project::merge
