#pragma once
// The layers drawn over a recorded frame by the cursor, the item tracks, the captions and the
// keystroke badges, from the session's state; what a session draws unless it is opened with
// other layer builders.

#include <memory>

#include "vl_session/layer_builders.h"

namespace vl_session {

std::shared_ptr<LayerBuilders> frame_overlays();

}  // namespace vl_session
