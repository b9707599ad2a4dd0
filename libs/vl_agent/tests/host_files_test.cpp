// Local files the agent brings into a package: copies into "assets", images and videos added to
// the media.
#include "host_fixture.h"
#include "package_fixture.h"
#include "vl_services/host/project_files.h"

#include <gtest/gtest.h>

namespace vl_services::host {
namespace {

namespace fs = std::filesystem;
using testing::HostWorld;
using testing::read_bytes;
using testing::write_bytes;

TEST(HostFiles, ATildeFirstComponentIsHomeOnlyWhenHomeIsSet) {
  HostWorld w;
  const std::string home = w.home.home.string();
  struct Case {
    const char* given;
    std::string expanded;
  };
  // Surrounding blanks are trimmed first. The tilde counts only as the whole first component, so
  // "~user/a.png" and "/x/~/a.png" come back unchanged.
  for (const Case& c : {Case{" ~/docs/a.png ", home + "/docs/a.png"}, Case{"~", home}, Case{"~/", home + "/"},
                        Case{"~user/a.png", "~user/a.png"}, Case{"/x/~/a.png", "/x/~/a.png"}})
    EXPECT_EQ(expand_tilde(c.given), fs::path(c.expanded)) << c.given;

  write_bytes(w.home.home / "docs" / "a.png", "picture");
  // The result is the name inside "assets", not a full path.
  EXPECT_EQ(w.host()->import_path("~/docs/a.png").value(), "a.png");
  EXPECT_EQ(read_bytes(w.package / "assets" / "a.png"), "picture");

  ::unsetenv("HOME");
  // HOME is unset for the whole process at this point; HomeAt's destructor puts back the value it
  // had saved. Without HOME the tilde stays literal, and the error below quotes the path as it was
  // given.
  EXPECT_EQ(expand_tilde("~/docs/a.png"), fs::path("~/docs/a.png"));
  EXPECT_EQ(expand_tilde("~"), fs::path("~"));
  EXPECT_EQ(w.host()->import_path("~/docs/none.png").error(), "no file at ~/docs/none.png");
}

TEST(HostFiles, FoldersMissingFilesAndAudioAreRefused) {
  HostWorld w;
  auto host = w.host();
  const fs::path folder = w.user.root / "folder";
  fs::create_directories(folder);
  const fs::path mp3 = w.user.root / "tone.mp3";
  write_bytes(mp3, vl_services::testing::media_bytes("mp3"));

  // The folder exists, yet it gets the same message as a missing path: only a file counts.
  EXPECT_EQ(host->import_path(folder.string()).error(), "no file at " + folder.string());
  EXPECT_EQ(host->import_path("/no/such/file.png").error(), "no file at /no/such/file.png");
  EXPECT_EQ(host->probe_file(folder.string()).error(), "no file at " + folder.string());
  EXPECT_EQ(host->probe_file(mp3.string()).error(), mp3.string() + " is not an image or a video");
  // A refused probe must not leave an empty "media" folder behind.
  EXPECT_FALSE(fs::exists(w.package / "media"));
  // An MP3 is still a file the agent may copy into the assets.
  EXPECT_EQ(host->import_path(mp3.string()).value(), "tone.mp3");
}

TEST(HostFiles, ADifferentFileOfTheSameNameTakesAFreeNameAndEqualContentsLandOnce) {
  HostWorld w;
  auto host = w.host();
  // The file already in the package must keep both its name and its bytes, because the project may
  // refer to it. The newcomer with other contents gets the suffix, and the one with equal contents
  // is answered with the existing name.
  write_bytes(w.package / "assets" / "logo.png", "in use by the project");
  write_bytes(w.user.root / "new" / "logo.png", "another logo");
  write_bytes(w.user.root / "same" / "logo.png", "in use by the project");

  EXPECT_EQ(host->import_path((w.user.root / "new" / "logo.png").string()).value(), "logo-2.png");
  EXPECT_EQ(read_bytes(w.package / "assets" / "logo.png"), "in use by the project");
  EXPECT_EQ(read_bytes(w.package / "assets" / "logo-2.png"), "another logo");
  // Again: found among the taken names, not copied a third time.
  EXPECT_EQ(host->import_path((w.user.root / "new" / "logo.png").string()).value(), "logo-2.png");
  EXPECT_EQ(host->import_path((w.user.root / "same" / "logo.png").string()).value(), "logo.png");
  // Importing a file that is already in "assets" returns its own name and makes no copy.
  EXPECT_EQ(host->import_path((w.package / "assets" / "logo.png").string()).value(), "logo.png");
  // Four imports leave exactly two files.
  EXPECT_EQ(vl_services::testing::names_in(w.package / "assets"), (std::vector<std::string>{"logo-2.png", "logo.png"}));
}

TEST(HostFiles, ImagesAndVideosBecomeMediaItems) {
  HostWorld w;
  const fs::path package = vl_session::testing::make_package("host-files-media");
  // Must be set before host() is called, because inputs() takes the package path at that moment.
  w.package = package;
  auto host = w.host();
  const fs::path png = w.user.root / "pic.png";
  write_bytes(png, vl_services::testing::media_bytes("png"));

  auto image = host->probe_file(png.string());
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->kind, vl_project::MediaKind::Image);
  EXPECT_EQ(image->duration_ms, std::nullopt);
  // The returned path is relative to the package, so the file has to be found below it.
  EXPECT_TRUE(fs::exists(package / image->path)) << image->path;

  auto video = host->probe_file(vl_session::testing::media().camera.string());
  ASSERT_TRUE(video) << video.error();
  EXPECT_EQ(video->kind, vl_project::MediaKind::Video);
  ASSERT_TRUE(video->duration_ms);
  // The clip runs about 4 s; the tolerance leaves room for a container duration that is not exact.
  EXPECT_NEAR(*video->duration_ms, 4000, 100);
  EXPECT_FALSE(video->has_audio);
}

}  // namespace
}  // namespace vl_services::host
