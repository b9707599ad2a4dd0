/*
 * Applies a list of JSON-pointer edits to a project, all or none. patch_project turns the project
 * into a JSON document, and apply runs each op on it in order, so that a later op sees what
 * earlier ones did. The result is then read back as a project and checked, and it replaces the
 * caller's project only as the last step. An error at any point leaves the project as it was.
 */
#include "vl_agent/patch_project.h"

#include "vl_agent/json_pointer.h"
#include "vl_agent/project_document.h"
#include "vl_project/audio_clips.h"
#include "vl_project/chapters.h"
#include "vl_project/media.h"
#include "vl_project/music_clips.h"
#include "vl_project/tracks.h"

#include <array>
#include <optional>

namespace vl_agent::tools {

namespace pj = vl_json;

namespace {

using Failure = vl::Result<void, std::string>;

constexpr std::array<std::string_view, 3> kProtectedPaths = {"/id", "/version", "/createdAt"};
constexpr std::string_view kInvalid = "the patched project is not valid: ";

// The views and `value` point into the op's JSON entry, which must outlive this struct.
struct Op {
  std::string_view op;
  std::string_view path;
  std::string_view parent;   // the path before its last "/", still escaped
  std::string_view raw_key;  // the path after it, still escaped
  std::string key;           // raw_key unescaped
  const pj::Value* value = nullptr;
};

vl::Result<Op, std::string> read_op(const pj::Value& entry) {
  const pj::Value* op = entry.is_object() ? entry.find("op") : nullptr;
  if (op == nullptr || !op->is_string()) return vl::Err(std::string("each op needs `op`"));
  const pj::Value* path = entry.find("path");
  if (path == nullptr || !path->is_string()) return vl::Err(std::string("each op needs `path`"));
  // `value` stays a null pointer when the member is missing, which is fine for remove. A JSON null
  // is a value like others and gives a non-null pointer.
  Op out{op->as_string(), path->as_string(), {}, {}, {}, entry.find("value")};
  for (std::string_view locked : kProtectedPaths)
    if (out.path == locked) return vl::Err(std::string(out.path) + " cannot be changed");
  // "/scenes/0/name" splits into "/scenes/0" and "name"; "/name" has the empty parent, the
  // document itself. The split comes before unescaping, since a key may hold an escaped slash:
  // "a~1b" means "a/b".
  const std::size_t slash = out.path.rfind('/');
  if (slash == std::string_view::npos)
    return vl::Err("`" + std::string(out.path) + "` is not a JSON pointer (it starts with /)");
  out.parent = out.path.substr(0, slash);
  out.raw_key = out.path.substr(slash + 1);
  out.key = json::unescape_token(out.raw_key);
  return out;
}

Failure needs_value(const Op& op) {
  if (op.value == nullptr) return vl::Err("`" + std::string(op.op) + "` at " + std::string(op.path) + " needs a value");
  return {};
}

Failure not_a_container(const Op& op) {
  return vl::Err(std::string(op.parent) + " is not an object or a list");
}

Failure add(pj::Value& parent, const Op& op) {
  if (parent.is_array()) {
    if (auto v = needs_value(op); !v) return v;
    pj::Array& items = parent.as_array();
    // As a list index, "-" stands for the place after the last item.
    if (op.key == "-") {
      items.push_back(pj::value_clone(*op.value));
      return {};
    }
    const std::optional<std::uint64_t> index = json::read_array_index(op.key);
    if (!index) return vl::Err("bad array index in " + std::string(op.path));
    // An index equal to the size is allowed and appends; remove refuses it, as no item is there.
    if (*index > items.size())
      return vl::Err("index " + std::to_string(*index) + " is past the end of " + std::string(op.parent));
    // Cloned because the ops belong to the caller and are only read.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(*index), pj::value_clone(*op.value));
    return {};
  }
  if (parent.is_object()) {
    if (auto v = needs_value(op); !v) return v;
    parent.as_object().insert(op.key, pj::value_clone(*op.value));
    return {};
  }
  return not_a_container(op);
}

Failure remove(pj::Value& parent, const Op& op) {
  if (parent.is_array()) {
    const std::optional<std::uint64_t> index = json::read_array_index(op.key);
    if (!index) return vl::Err("bad array index in " + std::string(op.path));
    pj::Array& items = parent.as_array();
    if (*index >= items.size()) return vl::Err("nothing at " + std::string(op.path));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(*index));
    return {};
  }
  if (parent.is_object()) {
    // The object's last key moves into the removed key's place.
    if (!parent.as_object().remove(op.key)) return vl::Err("nothing at " + std::string(op.path));
    return {};
  }
  return not_a_container(op);
}

Failure replace(pj::Value& parent, const Op& op) {
  // Takes the escaped key because resolve_pointer does the unescaping. With `key` it would happen
  // twice, and "~01" would end as "/" instead of "~1".
  pj::Value* target = json::resolve_pointer(parent, "/" + std::string(op.raw_key));
  if (target == nullptr) return vl::Err("nothing at " + std::string(op.path) + " to replace (use add)");
  if (auto v = needs_value(op); !v) return v;
  *target = pj::value_clone(*op.value);
  return {};
}

using Apply = Failure (*)(pj::Value&, const Op&);
struct OpKind {
  std::string_view name;
  Apply apply;
};
// The functions share one signature, so a further op needs only a function and a row here, besides
// its name in the error text of apply.
constexpr std::array<OpKind, 3> kOps = {{{"add", add}, {"remove", remove}, {"replace", replace}}};

Failure apply(pj::Value& document, const pj::Value& entry) {
  auto op = read_op(entry);
  if (!op) return vl::Err(std::move(op).error());
  // The parent must already exist; missing levels on the way are not created.
  pj::Value* parent = json::resolve_pointer(document, op->parent);
  if (parent == nullptr) return vl::Err("nothing at " + std::string(op->parent));
  for (const OpKind& kind : kOps)
    if (kind.name == op->op) return kind.apply(*parent, *op);
  return vl::Err("unsupported op `" + std::string(op->op) + "` (use replace, add or remove)");
}

// The scene reader keeps the extension lists as keys it does not know; a patch that breaks one
// must not pass, or the list would later read as empty and its items vanish.
template <class Read>
Failure check_list(const vl_project::Scene& scene, Read read) {
  // The list is read only to see whether it can be; its contents are dropped.
  auto list = read(scene);
  if (!list) return vl::Err(std::string(kInvalid) + list.error().text());
  return {};
}

Failure check_extension_lists(const vl_project::Scene& scene) {
  namespace tr = vl_project::tracks;
  // All five checks run while the list is built; the first failure in this order is the one
  // reported.
  for (Failure f : {check_list(scene, tr::read_tracks_for_edit), check_list(scene, tr::read_media_for_edit),
                    check_list(scene, tr::read_audio_clips_for_edit), check_list(scene, tr::read_music_clips_for_edit),
                    check_list(scene, tr::read_chapters_for_edit)})
    if (!f) return f;
  return {};
}

}  // namespace

vl::Result<ToolOutput, std::string> patch_project(vl_project::Project& project, std::span<const pj::Value> ops) {
  pj::Value document = json::project_to_value(project);
  for (const pj::Value& entry : ops)
    if (auto applied = apply(document, entry); !applied) return vl::Err(std::move(applied).error());

  // Validation waits until all ops are done, so a patch may pass through states that are not valid
  // by themselves.
  auto patched = json::project_from_value(document);
  if (!patched) return vl::Err(std::string(kInvalid) + patched.error().text());
  // Scenes are compared by position. Inserting one at the front shifts the others, and each that
  // differs from the old scene at its index is then checked.
  for (std::size_t i = 0; i < patched->scenes.size(); ++i) {
    const vl_project::Scene& scene = patched->scenes[i];
    // A scene the patch did not touch keeps whatever it held, readable or not.
    if (i < project.scenes.size() && scene == project.scenes[i]) continue;
    if (auto readable = check_extension_lists(scene); !readable) return vl::Err(std::move(readable).error());
  }
  // The other tools take scenes.front() and build the timeline from its slices without asking
  // whether they exist.
  if (patched->scenes.empty() || patched->scenes.front().slices.empty())
    return vl::Err(std::string("the project needs a scene with at least one clip"));
  project = std::move(*patched);

  // The first op's path can be read without checks, because read_op has already required it to be
  // a string.
  std::string summary = ops.size() == 1 ? "Changed " + std::string(json::setting_label(ops.front().find("path")->as_string()))
                                        : "Changed " + std::to_string(ops.size()) + " settings";
  return ToolOutput::changed(pj::Object{{"ok", true}}, std::move(summary));
}

}  // namespace vl_agent::tools
