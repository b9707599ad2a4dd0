/*
 * Builds two dialog texts with the name, as given, between curly quotes; the phrase must bring no
 * full stop, as the text after it starts with one.
 */
#include "app/projects/keep_texts.h"

namespace vorelle::projects {

std::string keep_question(std::string_view name, std::string_view phrase) {
  return "\u201C" + std::string(name) + "\u201D " + std::string(phrase) +
         ". Keep it in your projects, or move it to the Trash?";
}

std::string trash_notice(std::string_view name) {
  return "\u201C" + std::string(name) +
         "\u201D and its recording will be moved to the Trash. You can put it back from the Trash in your file manager.";
}

}  // namespace vorelle::projects
