#include "vl_core/path_text.h"

#include "vl_core/unicode.h"

namespace vl {

std::string path_text(const std::filesystem::path& p) { return unicode::to_valid_utf8(p.native()); }

}  // namespace vl
