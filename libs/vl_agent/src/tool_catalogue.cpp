/*
 * Joins the project, item, layer and chapter tool definitions, in that order, into one JSON array.
 */
#include "vl_agent/tool_catalogue.h"

#include <iterator>

namespace vl_agent::tools {

namespace {

void move_to_end(vl_json::Array& into, vl_json::Array&& part) {
  into.reserve(into.size() + part.size());
  std::move(part.begin(), part.end(), std::back_inserter(into));
  // The move leaves `part` full of moved-from values; the swap drops them and their storage at
  // once.
  vl_json::Array().swap(part);
}

}  // namespace

vl_json::Value tool_catalogue() {
  vl_json::Array catalogue = project_tool_definitions();
  move_to_end(catalogue, items::item_tool_definitions());
  move_to_end(catalogue, layers::tool_definitions());
  move_to_end(catalogue, chapters::tool_definitions());
  return catalogue;
}

}  // namespace vl_agent::tools
