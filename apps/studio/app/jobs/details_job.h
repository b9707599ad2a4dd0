#pragma once
// The body of the "export-details" thread: the title, description and tags of an exported
// video, written by the model when it can, else the program's own. Exactly one VideoDetails
// goes to the export window; a failed request is never shown.

#include "app/agents/agents.h"
#include "vl_agent/agent_client.h"
#include "vl_core/channel.h"
#include "vl_engine/video_details.h"

namespace vorelle::jobs {

// What a test replaces: the computer's identity and the client's waits.
struct DetailsPeers {
  agents::EndpointSource endpoint;
  vl_agent::client::Transport transport;
};

// The model is read afresh from agent.json for every job. A receiver already gone loses the
// details silently.
void details_job(vl::Channel<vl_engine::VideoDetails>::Sender tx, vl_engine::DetailsInput input,
                 const DetailsPeers& peers = {});

}  // namespace vorelle::jobs
