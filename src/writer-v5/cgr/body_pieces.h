// body_pieces.h: what the body nodes of every layout share.
#pragma once
#include <algorithm>
#include <numeric>

#include "writer-v5/cgr/cgr_bytes.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/cgr/graphic_attributes.h"

namespace quilmora::writer::cgr {

// The sum of the strip or fan lengths.
inline std::uint32_t Total(const std::vector<int>& lengths) {
  return static_cast<std::uint32_t>(std::accumulate(lengths.begin(), lengths.end(), 0));
}

// Alpha, blue, green, red: the order in which the scene graph keeps a colour.
inline std::array<std::uint8_t, 4> ColourBytes(const FaceVisualData& face) {
  const auto byte = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
  return {byte(255 - face.transparency), byte(face.color.blue), byte(face.color.green),
          byte(face.color.red)};
}

inline bool HasFaceSphere(const FaceVisualData& face) { return face.sphere.radius > -1e-13f; }

// The node of a body before release index 4, where the rep holds its edges and its material, and
// has no ids.
void WriteEarlyBody(CgrBytes& out, const BodyVisualData& body, const CgrDocument& document,
                    bool asRep, AttributeIds ids);

}  // namespace quilmora::writer::cgr
