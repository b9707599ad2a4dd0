#pragma once
// One audio track can be named in several ways: in a group folder or not, with one extension or
// another, with an identifier after a hyphen ("Lofi Morning-AbC123x.mp3"), with a typographic
// dash, in another letter case. These turn any such name into the key that says two names are
// the same track, and into the title shown for it. Only "/" separates folders.

#include <string>
#include <string_view>

namespace vl_session::assets {

// The stem without a trailing "-<id>" (6 to 12 ASCII letters, digits or "_", at least one
// capital or digit), U+2010, U+2011 and U+2013 folded to "-", lower-cased (full mapping).
std::string track_id_of_file(std::string_view name);
// The stem with folded dashes, cut to as many characters as the key has, in its own case.
std::string track_title_of_file(std::string_view name);

}  // namespace vl_session::assets
