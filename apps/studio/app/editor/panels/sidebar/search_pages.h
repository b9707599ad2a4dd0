#pragma once
// What the music and photo searches share: the answer of a search for one page of results,
// taken into the list the section shows.

#include "app/jobs/job.h"
#include "vl_services/music/search_reply.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorelle::sidebar {

// Where a search's answer goes: the list shown, the page asked for, the last page received
// and the page count, and the failure text.
template <class Item>
struct SearchPages {
  std::vector<Item>& shown;
  std::uint32_t asked_page;
  std::uint32_t& received_page;
  std::uint32_t& total_pages;
  std::optional<std::string>& failure;
};

// Takes the search's answer once it came, `ended` when its worker ended without one. A failure
// keeps the list and sets the failure text. A page is given to `fetch_pictures` first (its
// items' pictures), then replaces the list when it is page 1 and is appended otherwise.
template <class Item, class Fetch>
void take_search_answer(jobs::Job<std::variant<vl_services::music::SearchReply<Item>, std::string>>& search,
                        std::string_view ended, SearchPages<Item> pages, Fetch&& fetch_pictures) {
  using Answer = std::variant<vl_services::music::SearchReply<Item>, std::string>;
  std::optional<Answer> answer = jobs::answer(search, Answer(std::string(ended)));
  if (!answer) return;
  if (auto* text = std::get_if<std::string>(&*answer)) {
    pages.failure = std::move(*text);
    return;
  }
  auto& reply = std::get<vl_services::music::SearchReply<Item>>(*answer);
  if (pages.asked_page == 1) pages.shown.clear();
  pages.received_page = pages.asked_page;
  pages.total_pages = reply.total_pages;
  fetch_pictures(reply.results);
  pages.shown.insert(pages.shown.end(), std::make_move_iterator(reply.results.begin()),
                     std::make_move_iterator(reply.results.end()));
}

}  // namespace vorelle::sidebar
