// face_tags.h: the visibility and transparency of bodies, carried in face names through the
// transmit file as a tag that the V5 writer reads and removes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quilmora::addin_v5::exporting {

inline constexpr std::string_view kFaceTagMark = "JDL:";

// The tag of one face: "V0" on the first face of a hidden body, "T" and the transparency times
// 255 on faces that are partly clear. Empty when the face needs none.
std::string FaceTag(bool firstOfHiddenBody, double transparency);

// The name without its tag; none when the tag was the whole name.
std::optional<std::string> UntaggedName(std::string_view name);

}  // namespace quilmora::addin_v5::exporting
