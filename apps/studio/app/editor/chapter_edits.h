#pragma once
// The chapter list's edits from the timeline and the editor's delete action.

#include "app/editor/chapter_removal.h"
#include "vl_engine/captions.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::editor {

// A chapter at timeline time `t` (kept before the timeline's end), anchored in the recording
// (or on the title card there), titled from what is said there; one undo step, no status. The
// new chapter is selected and the sidebar opens on the chapters section.
void add_chapter_at(const editor::EditorView& view, double t);

using editor::remove_chapter;

// The first five words starting from 200 ms before `source_ms` to 8 s after it, joined, without
// trailing punctuation and with an ASCII first letter upper-cased; "Chapter {number}" when no
// word is there (or no moment, `source_ms` none).
std::string draft_title(std::span<const vl_engine::captions::CaptionWord> words, std::optional<double> source_ms,
                        std::size_t number);

}  // namespace vorelle::editor
