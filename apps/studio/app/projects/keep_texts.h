#pragma once
// The sentences of the keep-or-trash and move-to-trash dialogs.

#include <string>
#include <string_view>

namespace vorelle::projects {

inline constexpr std::string_view kJustRecorded = "was just recorded", kJustFromTemplate = "was just made from a template";

// “name” phrase. Keep it in your projects, or move it to the Trash?
std::string keep_question(std::string_view name, std::string_view phrase);
// “name” and its recording will be moved to the Trash. You can put it back ...
std::string trash_notice(std::string_view name);

}  // namespace vorelle::projects
