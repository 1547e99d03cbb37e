// reference_geometry.cpp: flattens the reference elements into the arrays of the callbacks.
#include "reader-v5/report/reference_geometry.h"

namespace quilmora::reader {

// An entry adds three numbers for each vector but only one flag and one name. An entry of three
// vectors thus adds nine numbers. The callbacks get the count of entries, not of numbers, so all
// entries of one list need the same number of vectors.
void ReferenceList::Add(std::initializer_list<Vec3> vectors, bool shown, std::string name) {
  for (const Vec3& vector : vectors) values_.insert(values_.end(), {vector.x, vector.y, vector.z});
  shown_.push_back(shown);
  names_.push_back(std::move(name));
}

void ReferenceGeometry::Report(const ReferenceCallbacks& callbacks, const char* context,
                               const Transform& placement) {
  const Matrix4 matrix = ToMatrix(placement);
  // Counted by the flags, since there is exactly one for each entry.
  const auto count = [](const ReferenceList& list) { return static_cast<int>(list.shown_.size()); };
  const auto reportFrames = [&](FramesInfoFn callback, const ReferenceList& list) {
    if (!callback || count(list) == 0) return;
    // These pointers, like the matrix, last only for the duration of the call.
    std::vector<const char*> names;
    for (const std::string& name : list.names_) names.push_back(name.c_str());
    callback(count(list), list.values_.data(), list.shown_.data(), context, names.data(),
             matrix.data());
  };

  if (callbacks.points && count(points) > 0)
    callbacks.points(count(points), points.values_.data(), points.shown_.data(), context,
                     matrix.data());
  // Axis lines go out without their flags, so a hidden one cannot be told from a shown one.
  if (callbacks.axisLines && count(axisLines) > 0)
    callbacks.axisLines(count(axisLines), axisLines.values_.data(), context, matrix.data());
  reportFrames(callbacks.axisSystems, axisSystems);
  reportFrames(callbacks.planes, planes);
  *this = {};
}

}  // namespace quilmora::reader
