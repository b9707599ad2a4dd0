// Every test program's end waits for the recording folders' disk work still under way (a left
// start removing its folder), as the program does at exit: a thread still at work while the
// statics are destroyed would use what they held.
#include "app/screens/recorder/folder_turn.h"

#include <gtest/gtest.h>

namespace {

class FolderTurns : public ::testing::Environment {
 public:
  void TearDown() override {
    EXPECT_TRUE(vorelle::recorder::FolderTurn::all_over_within(std::chrono::seconds(60)))
        << "a recording folder's disk work was still under way a minute after the last test";
  }
};

const ::testing::Environment* const kFolderTurns = ::testing::AddGlobalTestEnvironment(new FolderTurns);

}  // namespace
