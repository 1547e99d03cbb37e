// bridge.h: between the exported records and statuses and the library's values and exceptions.
#pragma once
#include <quilmora/nurbs.h>

#include "nurbs/interpolate.h"

// A second exported name for a routine of the same source file.
#define NURBS_ALIAS(name, routine) \
  QUILMORA_EXPORT decltype(routine) name __attribute__((alias(#routine)))

namespace quilmora::nurbs::api {

// Thrown past a routine that has failed and has already recorded why.
struct Recorded {};

inline void Check(NurbsStatus status) {
  if (status != 0) throw Recorded();
}
template <class T>
T* Need(T* block) {
  if (block == nullptr) throw Recorded();
  return block;
}

// Records the error and gives the failing status.
NurbsStatus Fail(ErrorCode code, const char* name);

// A C caller cannot catch, so every exception ends here as a status.
template <class Call>
NurbsStatus Guarded(const char* name, Call&& call) noexcept {
  try {
    call();
    return 0;
  } catch (const Recorded&) {
    return 1;
  } catch (const Error& error) {
    return Fail(error.code, error.routine != nullptr ? error.routine : name);
  } catch (...) {  // The standard containers throw only for want of memory.
    return Fail(ErrorCode::kMemory, name);
  }
}

// The same for a routine that returns a block, or null.
template <class Make>
auto Allocated(const char* name, Make&& make) noexcept {
  decltype(make()) block = nullptr;
  Guarded(name, [&] { block = make(); });
  return block;
}

// Scratch storage for one call.
struct LocalWorkspace : NurbsWorkspace {
  LocalWorkspace() { N_inurbs(this); }
  LocalWorkspace(const LocalWorkspace&) = delete;
  LocalWorkspace& operator=(const LocalWorkspace&) = delete;
  ~LocalWorkspace() { N_enurbs(this); }
};

// Elements 0..highest.
template <class T>
std::span<T> UpTo(T* array, int highest) {
  return {array, highest < 0 ? 0 : static_cast<std::size_t>(highest) + 1};
}
inline std::span<double> Values(const NurbsPolygon* list) { return UpTo(list->values, list->n); }
void Write(std::span<const double> values, NurbsPolygon* list);

std::span<NurbsControlPoint> ControlPoints(const NurbsCurve* curve);

template <class Visit>
void ForEachPoint(const NurbsCurve* curve, Visit&& visit) {
  for (NurbsControlPoint& point : ControlPoints(curve)) visit(point);
}
template <class Visit>
void ForEachPoint(const NurbsSurface* surface, Visit&& visit) {
  for (NurbsControlPoint* row : UpTo(surface->net->rows, surface->net->nu)) {
    for (NurbsControlPoint& point : UpTo(row, surface->net->nv)) visit(point);
  }
}

inline Vec3 ToVec(const NurbsPoint& p) { return {p.x, p.y, p.z}; }
inline NurbsPoint ToRecord(const Vec3& p) { return {p.x, p.y, p.z}; }
std::vector<Vec3> ToVecs(std::span<const NurbsPoint> points);

inline bool IsFlat(const NurbsControlPoint& p) { return p.z == NURBS_NO_Z; }
inline bool IsRational(const NurbsControlPoint& p) { return p.w != NURBS_NO_WEIGHT; }
inline HPoint ToHPoint(const NurbsControlPoint& p) {
  return {p.x, p.y, IsFlat(p) ? 0 : p.z, IsRational(p) ? p.w : 1};
}
inline NurbsControlPoint ToRecord(const HPoint& p, bool rational, bool flat) {
  return {p.x, p.y, flat ? NURBS_NO_Z : p.z, rational ? p.w : NURBS_NO_WEIGHT};
}
std::vector<HPoint> ToHPoints(std::span<const NurbsControlPoint> points);
std::vector<HPoint> ToHPoints(const NurbsCurve* curve);
std::vector<HPoint> ToHPoints(const NurbsSurface* surface);

// Points with the markers that results made from them must carry.
struct MarkedPoints {
  // Appends elements 0..highest of an array of the given point kind.
  void Read(const void* array, int highest, short pointKind, const char* name = nullptr);
  void Write(NurbsControlPoint* out) const;

  std::vector<HPoint> points;
  bool rational = false, flat = false;
};
MarkedPoints ReadPoints(const void* array, int highest, short pointKind,
                        const char* name = nullptr);
MarkedPoints ReadGrid(const void* const* rows, int nu, int nv, short pointKind);

// Checks only what keeps indices in range, so that it costs nothing.
KnotView ToView(const NurbsPolygon* knots, int degree);
KnotVector ToKnots(const NurbsPolygon* knots, int degree);
// Maps the knots with the shorter range onto the range of the others; `a` if they are equally long.
void ShareRange(NurbsPolygon* a, short degreeA, NurbsPolygon* b, short degreeB);
Curve ToShape(const NurbsCurve* curve);
Surface ToShape(const NurbsSurface* surface);

// A record's first point speaks for all.
inline bool IsFlat(const NurbsCurve* curve) { return IsFlat(curve->polygon->points[0]); }
inline bool IsFlat(const NurbsSurface* surface) { return IsFlat(surface->net->rows[0][0]); }

// Into a result record: an undefined one gets storage, a defined one must have room.
void Store(const Curve& curve, bool flat, NurbsCurve* result, const char* name, NurbsWorkspace* ws);
void Store(const Surface& surface, bool flat, NurbsSurface* result, const char* name,
           NurbsWorkspace* ws);
// Gives a record new storage and frees its old; on failure it stays as it was.
void Replace(const Curve& curve, bool flat, NurbsCurve* record, NurbsWorkspace* ws);
void Replace(const Surface& surface, bool flat, NurbsSurface* record, NurbsWorkspace* ws);

// A routine that makes a shape from nothing but its arguments.
template <class Record, class Make>
NurbsStatus Build(const char* name, Record* result, NurbsWorkspace* ws, Make&& make) noexcept {
  return Guarded(name, [&] { Store(make(), false, result, name, ws); });
}

// A routine that turns one shape into another, in place when `result` is `input`.
template <class Record, class Change>
NurbsStatus Edit(const char* name, const Record* input, Record* result, NurbsWorkspace* inputWs,
                 NurbsWorkspace* resultWs, Change&& change) noexcept {
  return Guarded(name, [&] {
    const auto shape = change(ToShape(input));
    if (result == input) return Replace(shape, IsFlat(input), result, inputWs);
    Store(shape, IsFlat(input), result, name, resultWs);
  });
}

// These throw kOption for a code that they do not know.
Side ToSide(short spanRule, const char* name = "N_KNTFSP");
Direction ToDirection(short direction);
std::pair<bool, bool> ToDirections(short directions);  // Whether u, and whether v.
End ToEnd(short end);
Spacing ToSpacing(short parameterKind, const char* name = nullptr);

}  // namespace quilmora::nurbs::api
