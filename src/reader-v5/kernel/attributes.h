// attributes.h: the kernel attributes that carry names, colours, layers and visibility.
#pragma once
#include <quilmora/kernel.h>

#include <string>

#include "common/rgb.h"

namespace quilmora::reader {

// Each writer overwrites an earlier value, and does nothing if the kernel refuses.

// Characters other than letters, digits and blanks become '_'.
void SetNameAttribute(PK_ENTITY_t entity, std::string_view name);
// Written as it is.
void SetNameText(PK_ENTITY_t entity, const std::string& text);
// A wire body passes the colour to its edges.
void SetColourAttribute(PK_ENTITY_t entity, Rgb colour);
void SetLayerAttribute(PK_ENTITY_t entity, int layer, bool shown);
void MarkOriginatedFromSolid(PK_BODY_t body);
// Marks an assembly that stands for one part of several bodies.
void MarkMultiBodyPart(PK_ASSEMBLY_t assembly);

// What the add-in reads from the front of a name: "QNR:V0|T40", or nothing for shown and opaque.
std::string AppearanceTag(bool hidden, int transparency);
// Tags the first face, edge or vertex of a body as hidden.
void PsMarkHiddenBody(PK_BODY_t body);

}  // namespace quilmora::reader
