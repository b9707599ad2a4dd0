#pragma once
// The package's use of the JSON envelope (vl_json/envelope.h): which members of each file are
// dates, and the bytes the package layer writes for a document.

#include "vl_json/envelope.h"

#include <span>
#include <string>
#include <string_view>

namespace vl_project {

using Meta = vl_json::EnvelopeMeta;
using Envelope = vl_json::Envelope<vl_json::Value>;
using vl_json::read_envelope;
using vl_json::write_envelope;

// Which members of a file's document are dates, by file.
enum class PackageFile { Project, PackageMeta, Transcript, Plain };
std::span<const std::string_view> date_paths(PackageFile file);

// What the package layer writes for a document: whole doubles below 2^53 become integers, and a
// file with date paths gets a meta with one ["Date"] mark per path that holds a value.
std::string package_file_bytes(vl_json::Value document, PackageFile file);

}  // namespace vl_project
