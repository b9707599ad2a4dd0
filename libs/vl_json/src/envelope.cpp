/*
 * Writes an envelope as indented JSON, laying out the outer object by hand and printing its parts
 * at level 1.
 */
#include "vl_json/envelope.h"

#include "vl_json/print.h"

namespace vl_json {

std::string write_envelope(const Envelope<Value>& envelope) {
  std::string out = "{\n  \"json\": ";
  out.reserve(4096);
  append_pretty(out, envelope.json, 1);
  if (envelope.meta) {
    Object meta;
    // Empty values are left out, leaving only v.
    if (!envelope.meta->values.empty()) meta.insert("values", envelope.meta->values);
    meta.insert("v", envelope.meta->v);
    out += ",\n  \"meta\": ";
    append_pretty(out, Value(std::move(meta)), 1);
  }
  out += "\n}";
  return out;
}

}  // namespace vl_json
