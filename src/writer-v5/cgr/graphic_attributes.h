// graphic_attributes.h: the record of a rendering material, with its texture, that a rep's header
// carries.
#pragma once
#include "writer-v5/api/visual_data.h"
#include "writer-v5/cgr/cgr_bytes.h"
#include "writer-v5/cgr/cgr_release.h"

namespace quilmora::writer::cgr {

// Where the ids of materials and textures come from: a counter of the document's own in
// body-list mode, the instance ids in rep-collection mode, where a texture's id takes one byte.
struct AttributeIds {
  std::int32_t& next;
  bool shortTextureIds = false;
};

// Refuses, with std::invalid_argument, a texture whose pixels are no whole number of 1 to 4
// components per pixel.
void CheckMaterial(const VisualMaterial& material);

// The header's byte that says whether a material follows, and the material.
void WriteMaterial(CgrBytes& out, const std::optional<VisualMaterial>& material, AttributeIds ids,
                   CgrRelease release);

}  // namespace quilmora::writer::cgr
