// The project folder picker's rule for a picked folder.
#include "app/projects/project_picker.h"

#include <gtest/gtest.h>

namespace vorelle::projects {
namespace {
namespace fs = std::filesystem;

TEST(ShellHelpers, PickedFolderInsideAPackageOpensThePackage) {
  EXPECT_EQ(package_of_pick("/p/Demo.vorelle/recording"), fs::path("/p/Demo.vorelle"));
  EXPECT_EQ(package_of_pick("/p/Old.roverireveze"), fs::path("/p/Old.roverireveze"));
  EXPECT_EQ(package_of_pick("/p/Demo.VORELLE/x"), fs::path("/p/Demo.VORELLE/x"));  // exact case only
  EXPECT_EQ(package_of_pick("/p/plain"), fs::path("/p/plain"));
}

}  // namespace
}  // namespace vorelle::projects
