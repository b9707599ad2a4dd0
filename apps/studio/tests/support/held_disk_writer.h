#pragma once
// A write the program's disk writer holds until the test lets it go, as a stalled disk does:
// every write handed over after it waits behind it.

#include "ui/disk_writer.h"

#include <future>
#include <optional>
#include <string>
#include <utility>

namespace vorelle::testing {

class HeldDiskWriter {
 public:
  HeldDiskWriter() {
    ui::disk_writer().submit("held by the test", [gate = release_.get_future().share()]() -> std::optional<std::string> {
      gate.wait();
      return std::nullopt;
    });
  }
  ~HeldDiskWriter() { let_go(); }
  HeldDiskWriter(const HeldDiskWriter&) = delete;
  HeldDiskWriter& operator=(const HeldDiskWriter&) = delete;
  void let_go() {
    if (!std::exchange(released_, true)) release_.set_value();
  }

 private:
  std::promise<void> release_;
  bool released_ = false;
};

}  // namespace vorelle::testing
