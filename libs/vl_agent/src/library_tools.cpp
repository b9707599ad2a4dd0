// What the photo and music library tools share: a search through the host and the entry a
// search found, asked for by id.

#include "host_tools.h"

#include "vl_agent/tool_args.h"

namespace vl_agent::tools {

namespace pj = vl_json;

// A missing query becomes an empty one and is still passed to the search. The host's answer goes
// into the reply unchanged under library.key, which also serves as the noun in the summary.
ToolResult search_library(ToolContext& context, const pj::Value& input, Library library,
                          const std::function<HostResult<pj::Value>(Host&, std::string_view query)>& search) {
  const std::string query(text_member(input, "query").value_or(""));
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  auto found = search(**host, query);
  if (!found) return vl::Err(std::move(found.error()));
  // Counted before the answer is moved into the reply. An answer that is not an array is passed on
  // all the same and counts as 0.
  const std::size_t count = found->is_array() ? found->as_array().size() : 0;
  const std::string key(library.key);
  std::string summary =
      "Searched " + std::string(library.name) + " for \"" + query + "\" (" + std::to_string(count) + " " + key + ")";
  return ToolOutput::read(pj::Object{{key, std::move(*found)}}, std::move(summary));
}

// The member pointer picks which host call receives the id, so each library needs just a one-line
// caller. A missing id is reported before the host is asked for.
HostResult<pj::Value> use_library_entry(ToolContext& context, const pj::Value& input,
                                        HostResult<pj::Value> (Host::*use)(std::string_view id)) {
  auto id = require_id(input);
  if (!id) return vl::Err(std::move(id.error()));
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  return ((**host).*use)(*id);
}

}  // namespace vl_agent::tools
