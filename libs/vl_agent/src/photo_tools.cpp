// search_photos and use_photo: a library photo as the background, with its credit.

#include "host_tools.h"

#include "vl_agent/tool_args.h"

namespace vl_agent::tools {

namespace pj = vl_json;

ToolResult search_photos_tool(ToolContext& context, const pj::Value& input) {
  const std::string query(text_member(input, "query").value_or(""));
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  auto photos = (*host)->search_photos(query);
  if (!photos) return vl::Err(std::move(photos.error()));
  const std::size_t count = photos->is_array() ? photos->as_array().size() : 0;
  return ToolOutput::read(pj::Object{{"photos", std::move(*photos)}},
                          "Searched Unsplash for \"" + query + "\" (" + std::to_string(count) + " photos)");
}

ToolResult use_photo_tool(ToolContext& context, const pj::Value& input) {
  const std::optional<std::string_view> id = text_member(input, "id");
  if (!id) return vl::Err(std::string("`id` is required"));
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  auto photo = (*host)->use_photo(*id);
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
