#include "vl_project/preset_order.h"

#include "vl_core/unicode.h"

namespace vl_project::preset {

bool name_less(const std::filesystem::path& a_folder, const std::filesystem::path& b_folder) {
  return vl::unicode::to_lower(a_folder.stem().native()) < vl::unicode::to_lower(b_folder.stem().native());
}

}  // namespace vl_project::preset
