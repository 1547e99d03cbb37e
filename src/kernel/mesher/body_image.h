// body_image.h: all that the shape made for a body depends on, to tell whether a shape kept from
// an earlier mesh still stands for the body.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/topology/entities.h"

namespace quilmora::kernel {

class BodyImage {
 public:
  explicit BodyImage(const Body& body);

  // Equal images make equal shapes.
  bool operator==(const BodyImage& other) const { return words_ == other.words_; }

 private:
  void Add(const void* entity);
  void Add(double value);
  void Add(const Vec3& point);
  void Add(const Path& path);
  void Add(const Vertex* vertex);

  std::vector<std::uint64_t> words_;
  // Held, so that no other geometry can take the addresses that the words hold.
  std::vector<std::shared_ptr<const Geometry>> geometry_;
};

}  // namespace quilmora::kernel
