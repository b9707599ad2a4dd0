# Text half of the compositor: HarfBuzz shapes, FreeType reads face metrics, fontconfig is the
# system font database, ICU answers character properties. The built-in fonts are made by
# scripts/setup.d/30-fonts.sh and linked into the library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(spdlog REQUIRED)
list(APPEND VL_RENDER_PRIVATE_DEPS PkgConfig::VL_HARFBUZZ Freetype::Freetype Fontconfig::Fontconfig
     ICU::uc spdlog::spdlog)
# The tests read the log the engine writes, through the same spdlog.
list(APPEND VL_RENDER_TEST_DEPS spdlog::spdlog)

set(vl_font_dir ${CMAKE_SOURCE_DIR}/third_party/fonts)
set(vl_font_files)
foreach(kind sans serif mono heavy)
  foreach(subset latin latin-ext cyrillic)
    list(APPEND vl_font_files ${vl_font_dir}/${kind}-${subset}.ttf)
  endforeach()
endforeach()
list(APPEND vl_font_files ${vl_font_dir}/keyboard-symbols.otf)

# The font bytes are assembled in with .incbin, which the compiler cache cannot see: the digest
# of every file goes into the compile line, and a changed file re-runs the configure step.
set(vl_font_stamp "")
set(vl_fonts_present 1)
foreach(file ${vl_font_files})
  if(EXISTS ${file})
    file(SHA256 ${file} digest)
    string(SUBSTRING ${digest} 0 12 digest)
    string(APPEND vl_font_stamp ${digest})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  else()
    set(vl_fonts_present 0)
  endif()
endforeach()
if(NOT vl_fonts_present)
  message(WARNING "vl_render: built-in fonts missing in ${vl_font_dir}; run scripts/setup.sh. "
                  "Text is built without them and draws nothing.")
endif()
set(vl_font_data_cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/text/builtin_font_data.cpp)
set_source_files_properties(${vl_font_data_cpp} PROPERTIES COMPILE_DEFINITIONS
  "VL_FONT_DIR=\"${vl_font_dir}\";VL_FONTS_PRESENT=${vl_fonts_present};VL_FONT_STAMP=\"${vl_font_stamp}\"")
if(vl_fonts_present)
  set_source_files_properties(${vl_font_data_cpp} PROPERTIES OBJECT_DEPENDS "${vl_font_files}")
endif()
