// body_image.cpp: a body's entities, places, senses, tolerances and geometry, as words.
#include "kernel/mesher/body_image.h"

#include <bit>

#include "kernel/topology/walk.h"

namespace quilmora::kernel {

// Flattens a body into 64-bit words: regions and shells first, then faces with their loops and
// fins, then edges. Entities, surfaces and curves go in by address and numbers by their bits, so
// images match only for the same objects in the same order, not for a copy of equal shape.
BodyImage::BodyImage(const Body& body) {
  Add(&body);
  words_.push_back(static_cast<std::uint64_t>(body.type));
  for (const Region* region : body.regions) {
    Add(region);
    words_.push_back(region->solid);
    for (const Shell* shell : region->shells) {
      Add(shell);
      Add(shell->acorn);
      for (const auto* faces : {&shell->backFaces, &shell->frontFaces}) {
        // The count keeps the two sides apart: A behind and B in front give 1 A 1 B, both behind
        // give 2 A B 0, where bare addresses would read A B either way.
        words_.push_back(faces->size());
        for (const Face* face : *faces) Add(face);
      }
      words_.push_back(shell->wireEdges.size());
      for (const Edge* edge : shell->wireEdges) Add(edge);
    }
  }
  for (const Face* face : FacesOf(&body)) {
    Add(face);
    geometry_.push_back(face->surface);
    Add(face->surface.get());
    words_.push_back(face->sense);
    Add(face->back);
    Add(face->front);
    for (const Loop* loop : face->loops) {
      Add(loop);
      Add(loop->vertex);
      words_.push_back(loop->fins.size());
      for (const Fin* fin : loop->fins) {
        Add(fin);
        Add(fin->edge);
        words_.push_back(fin->positive);
        Add(fin->path);
      }
    }
  }
  for (const Edge* edge : EdgesOf(&body)) {
    Add(edge);
    Add(edge->path);
    Add(edge->tolerance);
    Add(edge->start);
    Add(edge->end);
  }
}

void BodyImage::Add(const void* entity) {
  words_.push_back(reinterpret_cast<std::uintptr_t>(entity));
}

// Compared as bits, 0.0 and -0.0 differ while a NaN matches itself.
void BodyImage::Add(double value) { words_.push_back(std::bit_cast<std::uint64_t>(value)); }

void BodyImage::Add(const Vec3& point) {
  for (const double value : {point.x, point.y, point.z}) Add(value);
}

void BodyImage::Add(const Path& path) {
  if (path.curve) geometry_.push_back(path.curve);
  Add(path.curve.get());
  Add(path.range.low);
  Add(path.range.high);
  words_.push_back(path.forward);
}

void BodyImage::Add(const Vertex* vertex) {
  Add(static_cast<const void*>(vertex));
  // An edge without a start or end, or a loop without a vertex, leaves the address word alone.
  if (!vertex) return;
  Add(vertex->position);
  Add(vertex->tolerance);
}

}  // namespace quilmora::kernel
