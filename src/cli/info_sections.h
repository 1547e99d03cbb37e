// info_sections.h: what `info` reports of a V5 document beyond its shapes, one section a file.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace quilmora::cli {

using InfoJson = nlohmann::ordered_json;

}  // namespace quilmora::cli
