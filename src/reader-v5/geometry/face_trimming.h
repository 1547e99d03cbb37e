// face_trimming.h: one V5 face as a kernel sheet.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "model-v5/container/open_options.h"
#include "model-v5/entities/face.h"
#include "nurbs/curve.h"
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/geometry/kernel_surfaces.h"
#include "reader-v5/kernel/knitting.h"

namespace quilmora::reader {

// The host's options for a made sheet.
struct SheetChecks {
  bool check = false;   // Its faults are looked for, and lead to the repair that may mend them.
  bool repair = false;  // Its edges and faces are mended, and its tiny faces taken out, first.
  bool Any() const { return check || repair; }
};

struct FaceSheet {
  enum class Outcome {
    kMade,
    kNoArea,  // The loops enclose nothing, so the skin is whole without the face.
    kNoSurface,
    kNotTrimmed,
  };

  // Why the last sheet made for the face was refused: which repair may save it.
  enum class Fault {
    kNone = 0,
    kAllTooSmall = -1,  // Each of its faces is below the smallest area.
    kOther = -2,
    kSurfaceFolds = -3,
    kDegenerate = -4,  // Its surface has a side that all but shrank to a point.
    kCurveFolds = -5,
  };

  Outcome outcome = Outcome::kNotTrimmed;
  PK_BODY_t sheet = PK_ENTITY_null;
  Fault fault = Fault::kOther;
};

// The first fault that names a repair: a degenerate entity before a self-intersection, which is
// the trimming curves' when it is a curve's and the surface's otherwise.
FaceSheet::Fault FaultOf(std::span<const PK_check_fault_t> faults);
// Mends the sheet as `checks` ask and says what of it is still wrong; with `repair`, a sheet whose
// faces are all too small to keep is refused.
FaceSheet::Fault RepairAndCheckSheet(PK_BODY_t sheet, SheetChecks checks);

// What of a face's sheet needs no kernel: read ahead, for many faces at once. Whatever could not
// be read ahead is worked out again where it is needed, so that a failure falls where it did.
struct FaceTraces {
  struct Edge {
    std::optional<Interval> range;  // Empty without a curve or a range.
    // The curve in the surface's natural parameters; empty where it lies in none, or none could
    // be made exactly.
    std::optional<nurbs::Curve> uv;
    bool isUvKnown = false;
  };

  std::optional<UvBox> box;  // The face's GetParameterBox.
  bool isBoxKnown = false;
  // Those of the loops in order, each loop's in order; the first that failed ends them.
  std::vector<Edge> edges;
};

// Touches nothing but the face and its members, which must be its own: may run for several
// faces at once once DecodeFaceRecords has run for each.
FaceTraces TraceFace(v5::CC5Face& face);

// A skin's faces read ahead, by their place in it.
struct SkinTraces {
  std::vector<int> faces;  // Their records.
  std::vector<std::optional<FaceTraces>> traces;
};
using PartTraces = std::map<int, SkinTraces>;  // By the skin's record.

// The faces of the skins of solids and surfaces that `visibility` lets through, in the order of
// the walk, with empty slots for their traces.
struct SkinFaces {
  struct Place {
    SkinTraces* skin;
    int position;
    int group;  // The index of the group that the walk finds the face in.
    std::unique_ptr<v5::CC5Face> face;
  };
  // Every entity stays while the faces do: a face refers to those that it lies in.
  std::vector<std::unique_ptr<v5::CC5Entity>> owners;
  std::vector<Place> places;
  PartTraces traces;
};
SkinFaces CollectSkinFaces(v5::CC5Part& part, v5::VisibilityFilter visibility);

// Traces every face of the skins of solids and surfaces that `visibility` lets through, on the
// calling thread, which must be the only one using the part, and once `isAwaited` answers true
// on the process's threads.
PartTraces TracePartSkins(v5::CC5Part& part, v5::VisibilityFilter visibility,
                          const std::function<bool()>& isAwaited);

// Decodes the records that TraceFace may read, since a record is decoded on first use and that
// is not safe from two threads. `decoded` is indexed by record and shared by calls.
void DecodeFaceRecords(const v5::C5GeomContext& table, int face, std::vector<bool>& decoded);

struct TrimCurve {
  KernelCurve curve;
  int loop = 0;
  int edgeRecord = 0;
};
using TrimCurveSet = std::vector<TrimCurve>;

// The first attempt at a face's sheet made ahead of it: its surface, and its curves put on it,
// whose sheet the kernel has planned on the pool. What was made ahead lies before the attempt's
// mark, so a failed attempt deletes it once it has rolled back, and the partition ends as it
// would have.
struct SheetAhead {
  KernelSurface surface;
  TrimCurveSet curves;
};

// Makes the first attempts of these faces' sheets, in order, and has the kernel plan them on
// several threads; a face that would not reach its first attempt gets none. `traces` are by face,
// each null or of that face.
std::vector<std::optional<SheetAhead>> MakeSheetsAhead(std::span<v5::CC5Face* const> faces,
                                                       std::span<const FaceTraces* const> traces);
// Whether nothing has rolled it back since it was made.
bool IsStillThere(const SheetAhead& ahead);
// Deletes what it made, for a face that will not use it.
void DropSheetAhead(const SheetAhead& ahead);

// The sheet's normal points out of the skin. With `checks`, a sheet with faults that cannot be
// repaired counts as not trimmed. Its curves are entered in `curves`. Failed attempts leave
// nothing in the partition.
// `traces`, if given, must be of this face, and `ahead` made of it and still there. The messenger,
// if given, is the host's, for the status that a long conversion gives.
FaceSheet MakeSheet(v5::CC5Face& face, SheetChecks checks, EdgeCurveMap& curves,
                    const FaceTraces* traces = nullptr, std::optional<SheetAhead> ahead = {},
                    const translation::Messenger* messenger = nullptr);

}  // namespace quilmora::reader
