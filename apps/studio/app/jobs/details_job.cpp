#include "app/jobs/details_job.h"

#include "vl_agent/details_request.h"
#include "vl_agent/model_choice.h"
#include "vl_services/device_id.h"

#include <optional>
#include <string>

namespace vorelle::jobs {
namespace {

// The model agent.json names now; "auto" without a data folder.
std::string stored_model() {
  const auto path = vl_backend::data_file_path(vl_agent::kAgentFileName);
  const vl_agent::ModelChoice choice = path ? vl_agent::read_model_choice(*path) : vl_agent::ModelChoice(vl_agent::kAutoModel);
  return std::string(vl_agent::resolve_model(choice));
}

// The model's details; none for any failure, whose sentence nobody needs to see: the program's
// own details stand in.
std::optional<vl_engine::VideoDetails> written_details(const vl_engine::DetailsInput& input, const std::string& model,
                                                       const DetailsPeers& peers) {
  auto endpoint = agents::endpoint_from(peers.endpoint);
  if (!endpoint) return std::nullopt;
  auto reply = vl_agent::client::send(*endpoint, model, vl_agent::details::build_request(input), peers.transport);
  if (!reply) return std::nullopt;
  auto details = vl_agent::details::read_answer(*reply, input);
  if (!details) return std::nullopt;
  return std::move(*details);
}

}  // namespace

void details_job(vl::Channel<vl_engine::VideoDetails>::Sender tx, vl_engine::DetailsInput input,
                 const DetailsPeers& peers) {
  const std::string model = stored_model();  // settled first, before anything can fail
  std::optional<vl_engine::VideoDetails> details = written_details(input, model, peers);
  (void)tx.send(details ? std::move(*details) : vl_engine::video_details(input));
}

}  // namespace vorelle::jobs
