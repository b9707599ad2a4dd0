/*
 * Reads scenes and writes scene lists back into raw JSON objects under their saved keys, through
 * the generic record codec. The codec is instantiated for Scene at the end.
 */
#include "vl_project/scene.h"

#include "vl_json/object_ops.h"

namespace vl_project {

vl::Result<Scene, vl_json::Error> read_scene(const vl_json::Object& entries) {
  return vl_json::read_record<Scene>(entries);
}

// Replaces the list as a whole from the given masks, so the caller passes the complete list, not
// just the changed ones.
void write_masks(vl_json::Object& scene, const std::vector<Mask>& masks) {
  vl_json::object_insert(scene, "masks", vl_json::to_value(masks));
}

void write_voice_overs(vl_json::Object& scene, const std::vector<VoiceOver>& voice_overs) {
  vl_json::object_insert(scene, "voiceOvers", vl_json::to_value(voice_overs));
}

void write_scenes(vl_json::Object& project, const std::vector<Scene>& scenes) {
  vl_json::object_insert(project, "scenes", vl_json::to_value(scenes));
}

// Adds the position as the integer 1 only where the key is missing; an existing value stays
// whatever its kind, so running this twice changes nothing more.
void fix_layouts_after_read(std::vector<Scene>& scenes) {
  for (Scene& scene : scenes)
    for (Layout& layout : scene.layouts)
      if (!layout.cutout_camera.contains("cutoutCameraPositionX01"))
        layout.cutout_camera.insert("cutoutCameraPositionX01", vl_json::Value(1u));
}

}  // namespace vl_project

namespace vl_json {

template vl::Result<vl_project::Scene, Error> read_record<vl_project::Scene>(const Object&);
template vl::Result<vl_project::Scene, Error> read_record<vl_project::Scene>(const Value&);
template vl::Result<vl_project::Scene, Error> read_record_text<vl_project::Scene>(TextReader&);
template Value write_record<vl_project::Scene>(const vl_project::Scene&);

}  // namespace vl_json
