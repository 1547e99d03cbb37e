// info_sections.h: what `info` reports of a V5 document beyond its shapes, one section a file.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "model-v5/container/file.h"

namespace quilmora::cli {

using InfoJson = nlohmann::ordered_json;

// "annotations": the 3D annotations of a part or product, empty when it has none.
void DescribeAnnotations(const v5::C5File& file, bool product, InfoJson& info);
void PrintAnnotations(const InfoJson& info);

}  // namespace quilmora::cli
