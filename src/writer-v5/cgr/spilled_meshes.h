// spilled_meshes.h: a part's display meshes, kept in a scratch file from when each body is given
// until the part is saved, since together they take hundreds of MB.
#pragma once
#include <functional>
#include <mutex>

#include "os/files.h"
#include "writer-v5/api/visual_data.h"

namespace quilmora::writer {

class SpilledMeshes {
 public:
  // In the order given. A body is held in memory if the scratch file cannot be had or written, or
  // if it has a material, which only a host gives.
  void Add(BodyVisualData body);
  std::size_t Count() const { return bodies_.size(); }
  bool IsEmpty() const { return bodies_.empty(); }
  std::span<const BoundingSphere> Spheres() const { return spheres_; }
  // Of every face's triangles, strips and fans.
  std::size_t TriangleCount() const { return triangles_; }
  // Each body in turn, read back one at a time; as often as asked. Throws std::system_error if
  // the scratch file cannot be read.
  void ForEach(const std::function<void(const BodyVisualData&)>& visit) const;

 private:
  struct Kept {
    std::uint64_t offset = 0, size = 0;
    std::optional<BodyVisualData> held;
  };

  os::ScratchFile file_;
  bool isRefused_ = false;  // The scratch file could not be had.
  std::vector<Kept> bodies_;
  std::vector<BoundingSphere> spheres_;
  std::size_t triangles_ = 0;
  // The body last read back, whose arrays the next reading fills again.
  mutable std::mutex readingLock_;
  mutable BodyVisualData reading_;
};

}  // namespace quilmora::writer
