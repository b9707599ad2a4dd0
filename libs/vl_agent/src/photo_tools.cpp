// search_photos and use_photo: a library photo as the background, with its credit.

#include "host_tools.h"

namespace vl_agent::tools {

namespace pj = vl_json;

ToolResult search_photos_tool(ToolContext& context, const pj::Value& input) {
  return search_library(context, input, {"photos", "Unsplash"},
                        [](Host& host, std::string_view query) { return host.search_photos(query); });
}

ToolResult use_photo_tool(ToolContext& context, const pj::Value& input) {
  auto photo = use_library_entry(context, input, &Host::use_photo);
  if (!photo) return vl::Err(std::move(photo.error()));
  // The credit is for the model to pass on; the stored record is the photo alone, in its order.
  pj::Value credit;
  pj::Value record = std::move(*photo);
  if (record.is_object()) {
    pj::Object kept;
    for (pj::Member& member : record.as_object()) {
      if (member.key == "credit")
        credit = std::move(member.value);
      else
        kept.insert(std::move(member.key), std::move(member.value));
    }
    record = pj::Value(std::move(kept));
  }
  const pj::Value* author = record.find("author");
  const std::string by(author && author->is_string() ? author->as_string() : "Unsplash");
  vl_project::Background& background = context.project.config.styles.background;
  background.type = "unsplash";
  background.unsplash = std::move(record);
  return ToolOutput::changed(pj::Object{{"ok", true}, {"credit", std::move(credit)}}, "Background: photo by " + by);
}

}  // namespace vl_agent::tools
