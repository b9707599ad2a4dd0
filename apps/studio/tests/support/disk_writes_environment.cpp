// Every test program's end waits for the writes handed to the program's disk writer, as the
// program does at exit: a project or preferences write still running on its thread while the
// libraries' exit handlers free what they hold corrupts the heap under it (an editor that
// reopens saves the recent list in its last frame, and a loaded machine may not have begun it).
#include "ui/disk_writer.h"

#include <gtest/gtest.h>

namespace {

class DiskWrites : public ::testing::Environment {
 public:
  void TearDown() override {
    EXPECT_TRUE(vorelle::ui::disk_writer().wait_idle(std::chrono::seconds(60)))
        << "the disk writer was still writing a minute after the last test";
  }
};

const ::testing::Environment* const kDiskWrites = ::testing::AddGlobalTestEnvironment(new DiskWrites);

}  // namespace
