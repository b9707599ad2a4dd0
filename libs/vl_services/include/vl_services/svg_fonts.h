#pragma once
// The fonts that SVG pictures draw their text with: the installed fonts, then the program's two
// built-in faces (Inter SemiBold and Montserrat ExtraBold, the text engine's own), then upright
// copies at the weights 400, 500, 600, 700, 800 and 900 of every face named "Inter" or
// "Montserrat..." (so that any weight of those families finds a face), with the generic families
// serif "Times New Roman", sans-serif "Inter", cursive "Comic Sans MS", fantasy "Impact" and
// monospace "Courier New".
//
// It is a fontconfig configuration of its own, given only to the SVG drawing as the Pango font
// map of the drawing thread (librsvg lays its text out with that map). fontconfig's process-wide
// configuration, which the text engine and the interface look fonts up in, is never changed.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace vl_services {

class SvgFonts {
 public:
  struct Sources {
    // The configuration file naming the installed fonts (their folders, caches and rules); none
    // for the system's own (FONTCONFIG_FILE, else fonts.conf).
    std::optional<std::filesystem::path> installed;
    // Font files added after the installed ones, in this order; a file that does not load adds
    // nothing.
    std::vector<std::filesystem::path> added;
  };
  // Nothing fails: a folder or file that cannot be read adds no faces.
  static std::shared_ptr<const SvgFonts> build(const Sources& sources);

  ~SvgFonts();
  SvgFonts(const SvgFonts&) = delete;
  SvgFonts& operator=(const SvgFonts&) = delete;

  // For looking faces up; shared by every thread, so never to be changed.
  FcConfig* config() const { return config_; }

  // Makes a Pango font map over these fonts the calling thread's default, so that the SVG files
  // this thread draws with librsvg lay their text out with them. Pango's maps belong to one
  // thread each: every drawing thread calls this once; later calls keep the map made.
  void use_on_this_thread() const;

 private:
  explicit SvgFonts(FcConfig* config) : config_(config) {}
  FcConfig* config_;
};

// The program's database: built on the first call (concurrent first callers wait for the one
// build) from the installed fonts and builtin_font_files(), then shared until the process ends.
std::shared_ptr<const SvgFonts> fonts();
// Starts building it on a worker, so that the first SVG does not wait for it.
void prepare_fonts();

// The built-in Inter and Montserrat faces as files ("svg-fonts" in the program's cache folder),
// since fontconfig reads fonts from files: written when missing or different. A face that cannot
// be written is left out.
std::vector<std::filesystem::path> builtin_font_files();

}  // namespace vl_services
