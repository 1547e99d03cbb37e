// shell_assembly.h: loops and faces wait, under provisional ids, until a shell is made of them.
// Only then is it known which edge ends meet, and the vertices, edges, loops and faces are written.
#pragma once
#include "writer-v5/entities/entity_store.h"
#include "writer-v5/geometry/shapes.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

struct PendingLoop : CCatV5Entity {
  // Refused if a p-curve is on no edge curve.
  static int CreateEntity(EntityStore& store, std::span<const OrientedId> pcurves, bool isOuter);

  struct Element {
    int pcurve, edgeCurve;
    bool forward;
  };
  std::vector<Element> elements;
  bool isOuter = true;
};

// A pending face.
struct QNRGEOMFace : CCatV5Entity {
  static int CreateEntity(EntityStore& store, std::span<const int> loops, bool orientation,
                          const FaceStyle& style = {});

  // That of its first p-curve, which it must have.
  int Surface(const EntityStore& store) const;

  std::vector<int> loops;
  bool orientation = true;
  FaceStyle style;
};

struct ShellOutcome {
  int result = 0;  // The shell's id, or a status.
  // With status::kNotAVertex: the edge curves round the vertex at which the faces do not close.
  std::vector<int> openEdgeCurves{};
};

// Makes the shell, or takes back what it made. Either way the faces are still pending.
ShellOutcome AssembleShell(EntityStore& store, std::span<const OrientedId> faces, bool isSolid);

// Ends the making of a shell, after which these faces and their loops are no longer pending. If it
// failed, all that was made for it since the last shell goes too.
void FinishShell(EntityStore& store, std::span<const OrientedId> faces, bool succeeded);

}  // namespace quilmora::writer
