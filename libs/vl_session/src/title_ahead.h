#pragma once
// Title pictures laid out on a thread of their own, one frame ahead of the drawing thread:
// during a word entrance every frame shows a new step, and the drawing thread then only
// uploads the step laid out while it drew the frame before.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "vl_render/text/layouts.h"

namespace vl_session::tracks {

class TitleAhead {
 public:
  TitleAhead();
  TitleAhead(const TitleAhead&) = delete;
  TitleAhead& operator=(const TitleAhead&) = delete;
  ~TitleAhead();  // the worker stops once the picture it lays out is done

  // Lays out `block` under `key` next, in place of any other one not begun yet.
  void prepare(std::string key, vl_render::text::TextBlock block);
  // The picture of `key` when it was asked for, waiting while it is laid out; none when it was
  // not, or not begun yet (the caller lays it out at once rather than wait behind another), or
  // when the text engine made none.
  std::optional<vl_render::text::TextImage> take(const std::string& key);

 private:
  struct Job {
    std::string key;
    vl_render::text::TextBlock block;
  };
  void run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<Job> next_;
  std::string running_;  // the key being laid out; empty: none
  std::optional<std::pair<std::string, std::optional<vl_render::text::TextImage>>> done_;  // the last one
  std::jthread worker_;  // last: it starts once the rest is made, and stops first
};

}  // namespace vl_session::tracks
