// Every test program's end waits for the preview pictures its editors started, as the program
// does at exit: a writer still running while the statics are destroyed would crash the process.
#include "vl_session/preview_picture.h"

#include <gtest/gtest.h>

namespace {

class PendingWrites : public ::testing::Environment {
 public:
  void TearDown() override {
    EXPECT_TRUE(vl_session::preview::wait_for_pending_writes(std::chrono::seconds(60)));
  }
};

const ::testing::Environment* const kPendingWrites = ::testing::AddGlobalTestEnvironment(new PendingWrites);

}  // namespace
