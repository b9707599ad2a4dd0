#pragma once
// The context menu of one slice of the video clip lane: a recorded clip's title cards around
// it, its recorded audio detached or relinked, split, delete, speed, cursor switches, merge and
// reset trim; a title card's transition and removal. Every choice that edits is one undo step.

#include "app/editor/menu_entries.h"
#include "vl_project/slice.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vorelle::timeline {

// The entries for the slice at `index` of the first scene; none past the end. `time_ms` is the
// timeline time where the menu was opened ("Split here" cuts there).
editor::Menu clip_menu(const editor::EditorView& ed, std::size_t index, double time_ms);

// The range "Reset trim" gives the slice: back to where its neighbours meet it in the
// recording, else to the recording's start and end.
std::pair<double, double> reset_trim_range(const std::vector<vl_project::Slice>& slices, std::size_t index,
                                           double recording_ms);

}  // namespace vorelle::timeline
