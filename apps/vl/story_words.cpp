/*
 * Pairs each story template's id with its starting words in a constant table and finds an id by
 * walking the entries in order. The table and the string literals its views point into last for
 * the whole run, so callers get a reference and nothing is copied. An id that matches no entry
 * still gets words, so callers have no failure to handle.
 */
#include "story_words.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vl_companion {
namespace {

// The first entry is also the fallback, so its place matters. Values follow the field order of
// StoryWords; a beats list shorter than three would still compile and leave empty headlines.
constexpr std::pair<std::string_view, StoryWords> kWords[] = {
    {"feature-short",
     {"One feature.\nHours saved every week.",
      {"Start where you already are", "Let it do the busy work", "Share the result in one click"},
      "Your product",
      "The tagline that sums it up  ·  yourproduct.com"}},
    {"how-to-steps",
     {"How to get it done\nin three steps",
      {"Open what you want to change", "Pick the part that matters", "Save it and share it"},
      "Now it is your turn",
      "Try it at yourproduct.com"}},
    {"announcement",
     {"Big news:\nit is here",
      {"What is new", "Why it matters to you", "Where to get it"},
      "Available today",
      "yourproduct.com"}},
    {"top-three",
     {"The three things\nyou need to know",
      {"The one that surprises", "The one that saves time", "The one you will use every day"},
      "Which one is yours?",
      "More at yourproduct.com"}},
    {"quick-tip",
     {"A quick tip\nfor faster work",
      {"It takes far too long", "Do this instead", "Done in half the time"},
      "Try it today",
      "yourproduct.com"}},
    {"did-you-know",
     {"Did you know?",
      {"9 out of 10", "Here is why that is so", "What to do about it"},
      "Now you know",
      "Learn more at yourproduct.com"}},
    {"before-after",
     {"Before and after",
      {"How it used to be", "How it is now", "3x faster"},
      "See the difference yourself",
      "yourproduct.com"}},
    {"testimonial",
     {"\u201CIt changed the way\nour team works.\u201D",
      {"\u201CWe ship every week now.\u201D", "2x more done", "Alex Doe, team lead"},
      "Your product",
      "Join them at yourproduct.com"}},
    {"sale",
     {"The sale is on",
      {"Now $29, was $49", "Everything in the full plan", "Ends Sunday at midnight"},
      "Get it now",
      "yourproduct.com/sale"}},
};

}  // namespace

const StoryWords& story_words(std::string_view id) {
  const auto* found = std::find_if(std::begin(kWords), std::end(kWords), [&](const auto& entry) { return entry.first == id; });
  // The match is exact, byte for byte: "sale" finds its own entry, while "Sale" falls through to
  // the words of "feature-short".
  return found == std::end(kWords) ? kWords[0].second : found->second;
}

}  // namespace vl_companion
