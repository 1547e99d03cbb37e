// knitting.h: joins face sheets along the V5 edges that they share, wider apart than sewing
// reaches.
#pragma once
#include <unordered_map>

#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {

// Which V5 edge and face each trimming curve was made for.
class EdgeCurveMap {
 public:
  struct Origin {
    int edgeRecord;
    int faceRecord;
  };

  void RecordEdgeCurve(PK_CURVE_t curve, Origin origin) { origins_.try_emplace(curve, origin); }

  // Joins the free edges that stand for one V5 edge on two faces, and drops from `bodies` those
  // that were merged away. False, with nothing changed, if the kernel refuses or the result is
  // corrupt.
  bool KnitLaminarEdges(Bodies& bodies, PK_BODY_sewing_type_t type) const;

 private:
  std::unordered_map<PK_CURVE_t, Origin> origins_;
};

// Whether the body's topology does not hang together.
bool IsCorrupt(PK_BODY_t body);

}  // namespace quilmora::reader
