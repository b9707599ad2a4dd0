#include "vl_project/scene.h"

#include "vl_json/object_ops.h"

namespace vl_project {

vl::Result<Scene, json::Error> read_scene(const json::Object& entries) {
  return json::read_record<Scene>(entries);
}

void write_masks(json::Object& scene, const std::vector<Mask>& masks) {
  json::object_insert(scene, "masks", json::to_value(masks));
}

void write_voice_overs(json::Object& scene, const std::vector<VoiceOver>& voice_overs) {
  json::object_insert(scene, "voiceOvers", json::to_value(voice_overs));
}

void write_scenes(json::Object& project, const std::vector<Scene>& scenes) {
  json::object_insert(project, "scenes", json::to_value(scenes));
}

void fix_layouts_after_read(std::vector<Scene>& scenes) {
  for (Scene& scene : scenes)
    for (Layout& layout : scene.layouts)
      if (!layout.cutout_camera.contains("cutoutCameraPositionX01"))
        layout.cutout_camera.insert("cutoutCameraPositionX01", json::Value(1u));
}

}  // namespace vl_project

namespace vl_project::json {

template vl::Result<Scene, Error> read_record<Scene>(const Object&);
template vl::Result<Scene, Error> read_record<Scene>(const Value&);
template vl::Result<Scene, Error> read_record_text<Scene>(TextReader&);
template Value write_record<Scene>(const Scene&);

}  // namespace vl_project::json
