// v4_component.h: has the separate V4 reader translate a component that is a CATIA V4 model.
#pragma once
#include "reader-v5/run/product_exporter.h"

namespace quilmora::reader {

// Empty after logging why it could not, for instance because that reader is not installed.
std::optional<Component> TranslateV4Component(Run& run, const std::string& path);

}  // namespace quilmora::reader
