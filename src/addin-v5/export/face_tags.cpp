// face_tags.cpp: the tag text.
#include "addin-v5/export/face_tags.h"

#include <fmt/format.h>

namespace quilmora::addin_v5::exporting {

// Writes and cuts off face tags around one shared mark; a visible face with transparency 0.5 gets
// 127, hence "JDL:T127".
std::string FaceTag(bool firstOfHiddenBody, double transparency) {
  const int level = static_cast<int>(transparency * 255);  // Truncated, as the writer expects.
  if (firstOfHiddenBody)
    return transparency > 0 ? fmt::format("{}V0|T{}", kFaceTagMark, level)
                            : fmt::format("{}V0", kFaceTagMark);
  if (transparency > 0 && transparency <= 1) return fmt::format("{}T{}", kFaceTagMark, level);
  return {};
}

// Drops everything from the first mark on, so "LidJDL:V0" gives "Lid"; a name without the mark
// comes back whole.
std::optional<std::string> UntaggedName(std::string_view name) {
  const std::size_t mark = name.find(kFaceTagMark);
  if (mark == name.npos) return std::string(name);
  if (mark == 0) return std::nullopt;
  return std::string(name.substr(0, mark));
}

}  // namespace quilmora::addin_v5::exporting
