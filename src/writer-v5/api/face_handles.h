// face_handles.h: loops, faces and shells. CreateEntity of a loop or a face returns a provisional
// id, good until a shell takes it. CreateEntityOldMethod writes at once, from edges made by hand.
#pragma once
#include "writer-v5/api/entity_handle.h"

namespace quilmora::writer {

class CQNRLoop : public CQNREntity {
 public:
  CQNRLoop() : CQNREntity("CQNRLoop") {}
  // At least two p-curves, in order with the face on their left as seen from outside, so that two
  // faces pass their edge in opposite directions. One is `forward` if the loop runs along it.
  int CreateEntity(std::span<const OrientedId> pcurves, bool isOuter);
  int CreateEntityOldMethod(std::span<const LoopElement> elements, int surface, bool orientation,
                            bool isOuter);
};

class CQNRFace : public CQNREntity {
 public:
  CQNRFace() : CQNREntity("CQNRFace") {}
  // The outer loop first. `orientation` holds if the surface's normal points outside.
  int CreateEntity(std::span<const int> loops, bool orientation);
  int CreateEntityOldMethod(int surface, std::span<const int> loops, bool orientation);

  // These act on the part's latest face, and must come before any other entity is made.
  int SetColor(const QNRColor& color);
  int SetTransparency(int transparency);
};

class CQNRShell : public CQNREntity {
 public:
  CQNRShell() : CQNREntity("CQNRShell") {}
  // A face is `forward` if its surface's normal points into the material: for a solid, pass the
  // opposite of the face's orientation.
  //
  // status::kNotAVertex says that the faces did not close at some vertex, and have all been written
  // as sheet bodies instead. After any other failure the faces are gone, with every surface and
  // curve made since the last shell; earlier shells and bodies are untouched.
  int CreateEntity(std::span<const OrientedId> faces, bool isSolid);
  int CreateEntityOldMethod(std::span<const OrientedId> faces);
};

}  // namespace quilmora::writer
