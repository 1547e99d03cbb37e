// factories.cpp: makes the entity that matches a record, with all that it rests on, by the rows
// that each family of entities lists.
#include "model-v5/entities/kinds.h"

namespace quilmora::v5 {

using namespace record_type;

namespace {

// Bounds how deeply geometry may rest on other geometry, which also ends cycles of links. The
// depth is the thread's: entities of one part may be made on several threads at once, and what
// one entity rests on is made on the thread that makes it.
class NestingGuard {
 public:
  // Offsets weigh more, because each multiplies the cost of evaluating what lies beneath it.
  explicit NestingGuard(int type)
      : weight_(type == kProcCurve || type == kProcOffsetSurface ? 16 : 1) {
    depth_ += weight_;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  ~NestingGuard() { depth_ -= weight_; }

  bool IsTooDeep() const { return depth_ > kMaxDepth; }

 private:
  static constexpr int kMaxDepth = 95;
  static thread_local int depth_;
  int weight_;
};

// In the static block of thread storage: this library is opened at run time, and the leak checker
// fails on a thread's dynamically allocated block of it.
[[gnu::tls_model("initial-exec")]] thread_local int NestingGuard::depth_ = 0;

using namespace kinds;

int CurveTypeOf(const C5GeomContext& geometry, int record) {
  const int type = geometry.GetType(record);
  return type == kSpiral && !geometry.IsSpiral(record) ? kHelix : type;
}

template <class Kind>
const Kind* FindKind(std::initializer_list<std::span<const Kind>> families, int type) {
  for (const std::span<const Kind> rows : families) {
    const auto kind = std::ranges::find(rows, type, &Kind::type);
    if (kind != rows.end()) return &*kind;
  }
  return nullptr;
}

const CurveKind* FindCurveKind(int type) {
  return FindKind({SpaceCurveKinds(), UvCurveKinds()}, type);
}

const SurfaceKind* FindSurfaceKind(int type) {
  return FindKind(
      {AnalyticSurfaceKinds(), SweptSurfaceKinds(), SplineSurfaceKinds(), LinkedSurfaceKinds()},
      type);
}

template <int kType>
using GroupOf = WithTypeCode<CC5Group, kType>;

}  // namespace

std::unique_ptr<CC5Curve> C5CreateCurveEntity(CC5Part& part, int record, CC5Entity* owner) {
  const Place at{part, record, owner};
  const NestingGuard nesting(at.Type());
  if (nesting.IsTooDeep()) return nullptr;
  const CurveKind* kind = FindCurveKind(CurveTypeOf(at.Geometry(), record));
  return kind != nullptr ? kind->make(at) : nullptr;
}

std::unique_ptr<CC5Surface> C5CreateSurfaceEntity(CC5Part& part, int record, CC5Entity* owner) {
  const Place at{part, record, owner};
  const NestingGuard nesting(at.Type());
  if (nesting.IsTooDeep()) return nullptr;
  const SurfaceKind* kind = FindSurfaceKind(SurfaceTypeOf(at.Type()));
  return kind != nullptr ? kind->make(at) : nullptr;
}

std::unique_ptr<CC5CurveSegment> C5CreateSegmentEntity(CC5Part& part, int record, CC5Entity* owner,
                                                       int support, int index) {
  const Place at{part, record, owner};
  const int curve = support != kNoValue ? support : at.Geometry().GetSupportRecord(record);
  const CurveKind* kind = FindCurveKind(CurveTypeOf(at.Geometry(), curve));
  return kind != nullptr ? kind->makeSegment(at, support, index) : nullptr;
}

std::unique_ptr<CC5Face> C5CreateFaceEntity(CC5Part& part, int record, CC5Entity* owner,
                                            int position) {
  const Place at{part, record, owner};
  if (at.Type() != kFace) return nullptr;
  const SurfaceKind* kind = FindSurfaceKind(SurfaceTypeOf(at.Geometry().GetType(at.Link(0))));
  return kind != nullptr ? kind->makeFace(at, position) : nullptr;
}

std::unique_ptr<CC5Point> C5CreateVertexPoint(CC5Part& part, int vertex, CC5Entity* owner) {
  return C5CreatePointEntity(part, FindVertexPoint(part.GetContext(), vertex), owner);
}

std::unique_ptr<CC5Point> C5CreatePointEntity(CC5Part& part, int record, CC5Entity* owner) {
  const Place at{part, record, owner};
  switch (at.Type()) {
    case kPoint:
      return at.Make<CC5Point>();
    case kPointOnCurve:
    case kPointOnCurves:
      return at.Make<CC5PointOnCurve>();
    case kPointOnSurface:
      return at.Make<CC5PointOnSurface>();
    default:
      return nullptr;
  }
}

std::unique_ptr<CC5Group> C5CreateGroupEntity(CC5Part& part, int record) {
  using namespace entity_type;
  return Place{part, record, nullptr}
      .MakeOneOf<CC5Group, GroupOf, kPointGroup, kCurveGroup, kSurfaceGroup, kSolidGroup,
                 kCompoundGroup>(C5GeomGetTopRecordKind(part.GetContext(), record));
}

}  // namespace quilmora::v5
