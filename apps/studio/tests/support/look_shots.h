#pragma once
// The look views of the sidebar as the user meets them: the real program on the tests' virtual
// display, opened on one view over a package with a camera, and what a shot of its sidebar holds.

#include "package_fixture.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vorelle::testing {

// The sidebar's width on the editor's right (its default).
inline constexpr std::uint32_t kLookSidebarWidth = 430;

// A fresh folder under the tests' scratch folder and a package with a camera in it, named
// "Demo.vorelle", its project changed by `edit`.
struct LookPackage {
  std::filesystem::path dir, package;
};
inline LookPackage look_package(const std::string& name, const std::function<void(vl_project::Project&)>& edit = {}) {
  LookPackage out;
  out.dir = std::filesystem::path(VL_TEST_TMP) / name;
  std::filesystem::remove_all(out.dir);
  std::filesystem::create_directories(out.dir);
  const std::filesystem::path made = vl_session::testing::make_package(name + "-package", true, edit);
  out.package = out.dir / "Demo.vorelle";
  std::filesystem::rename(made, out.package);
  return out;
}

// A run of at least `min` pixels along one row of the sidebar in the colour of palette entry
// `role` (dark or light theme).
inline bool sidebar_shows_role(const vl::RgbaImage& img, std::size_t role, std::uint32_t min) {
  if (img.width <= kLookSidebarWidth) return false;
  for (std::uint32_t y = 0; y < img.height; ++y) {
    std::uint32_t run = 0;
    for (std::uint32_t x = img.width - kLookSidebarWidth; x < img.width; ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + x) * 4];
      bool near = false;
      for (const auto& palette : {widgets::theme::VORELLE_DARK, widgets::theme::VORELLE_LIGHT}) {
        const ui::Rgba c = palette.colors[role];
        near = near || (std::abs(px[0] - c.r) <= 3 && std::abs(px[1] - c.g) <= 3 && std::abs(px[2] - c.b) <= 3);
      }
      run = near ? run + 1 : 0;
      if (run >= min) return true;
    }
  }
  return false;
}

// How many pixels of the sidebar are vivid colours (a channel spread above 120), such as the
// colour wheels draw; the grey panel and its texts have none.
inline std::size_t sidebar_vivid_pixels(const vl::RgbaImage& img) {
  std::size_t n = 0;
  if (img.width <= kLookSidebarWidth) return n;
  for (std::uint32_t y = 0; y < img.height; ++y)
    for (std::uint32_t x = img.width - kLookSidebarWidth; x < img.width; ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + x) * 4];
      const int hi = std::max({px[0], px[1], px[2]}), lo = std::min({px[0], px[1], px[2]});
      if (hi - lo > 120) ++n;
    }
  return n;
}

}  // namespace vorelle::testing
