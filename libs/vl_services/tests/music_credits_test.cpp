// Credit files beside track files, the credit line and the licence label.
#include "music_fixture.h"
#include "vl_services/music/credit.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vl_services::music {
namespace {

Credit with_licence(std::optional<std::string> licence, std::optional<std::string> url = "https://page/1") {
  return {"Night Drive", "Ann Lee", std::move(url), std::move(licence)};
}

TEST(MusicCredits, LicenceLabels) {
  struct Case {
    std::optional<std::string> link;
    std::optional<std::string> label;
  };
  // The label is read from what follows the first "/licenses/": code, then version. A slash after
  // the code with nothing behind it gives an empty version, hence the space at the end of "CC BY
  // ". Upper-casing follows Unicode, so ß becomes SS. Without "/licenses/" there is no label.
  const Case cases[] = {
      {"https://cc.org/licenses/by-nc-sa/3.0/", "CC BY-NC-SA 3.0"},
      {"https://cc.org/licenses/by", "CC BY"},
      {"https://cc.org/licenses/by/", "CC BY "},
      {"https://cc.org/licenses/", "CC "},
      {"https://cc.org/licenses/straße/4.0/licenses/x", "CC STRASSE 4.0"},
      {"https://cc.org/by/3.0/", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.value_or("none"));
    EXPECT_EQ(licence_label(with_licence(c.link)), c.label);
  }
}

TEST(MusicCredits, CreditLines) {
  EXPECT_EQ(credit_line(with_licence("http://cc.org/licenses/by-nc/3.0/?from=http://x")),
            "Music: \"Night Drive\" by Ann Lee (https://page/1), licensed under CC BY-NC 3.0 "
            "(https://cc.org/licenses/by-nc/3.0/?from=https://x)");
  // Without a label the licence part is left out, and a missing page link falls back to the site
  // name.
  EXPECT_EQ(credit_line(with_licence("https://cc.org/by/3.0/", std::nullopt)),
            "Music: \"Night Drive\" by Ann Lee (www.jamendo.com)");
  EXPECT_EQ(credit_line(with_licence(std::nullopt, "http://page/2")), "Music: \"Night Drive\" by Ann Lee (http://page/2)");
}

TEST(MusicCredits, CreditFilesAreFoundByTheTrackFileName) {
  EXPECT_EQ(credit_file_name("jamendo_1234.mp3"), "jamendo_1234.credit.json");
  // The folder and the last extension go, nothing more; ".mp3" therefore has an empty stem.
  EXPECT_EQ(credit_file_name("my.song.wav"), "my.song.credit.json");
  EXPECT_EQ(credit_file_name("intro"), "intro.credit.json");
  EXPECT_EQ(credit_file_name("a/b/track.final.mp3"), "track.final.credit.json");
  EXPECT_EQ(credit_file_name(".mp3"), ".credit.json");
  const auto dir = vl_http::testing::fresh_dir_for_this_test(std::filesystem::path(VL_TEST_TMP) / "credits");
  struct Case {
    std::string_view text;
    std::optional<Credit> credit;
  };
  // An array is read by position, and missing places at its end become empty. Unknown keys are
  // ignored, but a second value after the first, or a missing title, rejects the whole file.
  const Case cases[] = {
      {" [\"T\", \"A\"]\n", Credit{"T", "A", std::nullopt, std::nullopt}},
      {R"({"title":"T","artist":"A","url":"u","licenseUrl":null,"more":1})", Credit{"T", "A", "u", std::nullopt}},
      {R"(["T", "A"] ["x"])", std::nullopt},
      {"", std::nullopt},
      {R"({"artist":"A"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(dir / "track.final.credit.json", std::ios::binary) << c.text;
    EXPECT_EQ(read_credit(dir, "a/b/track.final.mp3"), c.credit);
  }
  EXPECT_EQ(read_credit(dir, "missing.mp3"), std::nullopt);
}

}  // namespace
}  // namespace vl_services::music
