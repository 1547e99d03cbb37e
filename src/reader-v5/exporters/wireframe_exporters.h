// wireframe_exporters.h: points, axis systems and curves.
#pragma once
#include "model-v5/entities/curve.h"
#include "model-v5/entities/point.h"
#include "reader-v5/exporters/translator.h"
#include "reader-v5/geometry/kernel_curves.h"

namespace quilmora::reader {

// An arc's or an ellipse's values in the host's wireframe list, and its kind (ZQM_WIRE_ARC or
// ZQM_WIRE_ELLIPSE).
std::pair<int, std::vector<double>> ConicWireValues(const v5::CanonicalConic& conic);

// For every kind of point.
class ExpPsPoint final : public Exporter<v5::CC5Point> {
 public:
  using Exporter::Exporter;
  int Export() override;
};

class ExpPsAxis final : public Exporter<v5::CC5Axis> {
 public:
  using Exporter::Exporter;
  int Export() override;
};

// Point clouds and scanned meshes have no form in the kernel; it says that one was left out.
class ExpPsCloud final : public Exporter<v5::CC5Entity> {
 public:
  using Exporter::Exporter;
  int Export() override;
};

// What tells one kind of curve segment from another.
struct CurveKind {
  int curveType;
  bool Switches::*gate;
  Slot slot;
  const char* word;  // In the verbose line.
};

// Null for a type code that is no segment's.
const CurveKind* FindCurveKind(int segmentType);

// For every kind of segment. The only member of a composite curve stands for it.
class ExpPsCurve final : public Exporter<v5::CC5CurveSegment> {
 public:
  ExpPsCurve(CExpPsTranslator& translator, const CurveKind& kind)
      : Exporter(translator), kind_(kind) {}
  int Export() override;

 private:
  void RecordAxisLine();
  bool IsUnbounded();
  bool AddToWireframe(WireframeList& list);
  bool ExportWire();

  const CurveKind& kind_;
};

class ExpPsCompositeCurve final : public Exporter<v5::CC5CompositeCurve> {
 public:
  using Exporter::Exporter;
  int Export() override;
  int Complete() override;

  bool HasSeveralMembers() const { return Self().GetMemberCount() > 1; }
  void AppendCurve(const KernelCurve& curve) { members_.push_back(curve); }

 private:
  bool ExportWires();

  std::vector<KernelCurve> members_;
};

}  // namespace quilmora::reader
