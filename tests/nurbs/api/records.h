// records.h: a workspace with sample records, for the tests of the exported routines.
#pragma once
#include "../shapes.h"
#include "nurbs/api/bridge.h"
#include "nurbs/edit.h"

namespace quilmora::nurbs::api {

// Gives each test a fresh workspace holding a sample curve and surface, both as C++ shapes and as
// records. Make, List and MatrixOf put further data into ws, which owns it. The members are
// initialized in order, so the workspace and the shapes must stay declared ahead of the records
// made from them.
class Exports : public testing::Test {
 protected:
  template <class Record, class Shape>
  Record* Make(Record* record, const Shape& shape, bool flat) {
    Store(shape, flat, record, "TEST", ws);
    return record;
  }
  NurbsCurve* Make(const Curve& shape, bool flat = false) {
    return Make(S_getcus(ws), shape, flat);
  }
  NurbsSurface* Make(const Surface& shape) { return Make(S_getsus(ws), shape, false); }

  NurbsPolygon* List(const std::vector<double>& values) {
    NurbsPolygon* list = S_getknt(99, ws);
    Write(values, list);
    return list;
  }
  NurbsMatrix MatrixOf(const std::vector<std::vector<double>>& rows) {
    NurbsMatrix matrix;
    // Rows and columns are passed as highest indices, hence the - 1; the rows must have equal
    // lengths.
    const int c = static_cast<int>(rows[0].size()) - 1;
    M_getrma(&matrix, static_cast<int>(rows.size()) - 1, c, NURBS_FULL, c, ws);
    for (std::size_t i = 0; i < rows.size(); ++i) std::ranges::copy(rows[i], matrix.rows[i]);
    return matrix;
  }

  int BlockCount() const {
    int count = 0;
    for (const NurbsAllocNode* node : ws->lists) {
      for (; node != nullptr; node = node->next) ++count;
    }
    return count;
  }

  LocalWorkspace storage;
  NurbsWorkspace* ws = &storage;
  const Curve sampleCurve = SampleCurve();
  const Surface sampleSurface = Clamped(SampleSurface());
  NurbsCurve* curve = Make(sampleCurve);
  NurbsSurface* surface = Make(sampleSurface);
  // Undefined results: the null pointer and -1 leave the storage to the routine under test.
  NurbsCurve newCurve{nullptr, -1};
  NurbsSurface newSurface{nullptr, -1, -1};
};

}  // namespace quilmora::nurbs::api
