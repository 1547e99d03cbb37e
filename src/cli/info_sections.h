// info_sections.h: what `info` reports of a V5 document beyond its shapes, one section a file.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "model-v5/documents/probe.h"
#include "os/paths.h"

namespace quilmora::cli {

using InfoJson = nlohmann::ordered_json;

// The properties, parameters, relations and features of a part; the properties of a product and
// of each of its components, which `info` has listed already.
void DescribeFeatures(const os::Path& path, v5::DocumentType type, InfoJson& info);
void PrintFeatures(const InfoJson& info);

}  // namespace quilmora::cli
