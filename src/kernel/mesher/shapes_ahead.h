// shapes_ahead.h: bodies made over into shapes ahead of their meshes, while the caller does other
// work, as scanning its other bodies.
#pragma once
#include <optional>

#include "kernel/mesher/body_image.h"
#include "kernel/mesher/occt_shape.h"

namespace quilmora::kernel {

// Starts making the body's shape on a thread of the mesher's. The body must not change until a
// mesh takes the shape or SettleShapesAhead returns.
void MakeShapeAhead(const Body& body);

// The shape made ahead for the body, if it was made from this image of it, and no longer kept.
// One being made is waited for; one not yet begun is dropped, for the caller to make.
std::optional<OcctShape> TakeShapeAhead(const Body& body, const BodyImage& image);

// Waits for the shapes being made, and drops all that are kept or not yet begun.
void SettleShapesAhead();

}  // namespace quilmora::kernel
