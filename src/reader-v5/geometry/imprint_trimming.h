// imprint_trimming.h: the last ways to trim a surface, when the kernel cannot trim it by the
// curves directly: a sheet of the surface is cut by them.
#pragma once
#include <quilmora/kernel.h>

#include <functional>
#include <optional>
#include <vector>

namespace quilmora::reader {

struct CurvesOnSurface {
  std::vector<PK_CURVE_t> curves;
  std::vector<PK_INTERVAL_t> intervals;
  std::vector<int> loops;  // Those of the outer loop come first.
};

// Says whether a sheet that was made is sound enough to keep.
using SheetCheck = std::function<bool(PK_BODY_t)>;

// What imprinting all the curves on a fresh sheet of the surface gave at the first tolerance.
// The same curves on the same sheet give the same again, and an imprint is dear: a method that
// is given this goes by it where it can, and fills it in where it imprints them so.
struct FirstImprint {
  bool isKnown = false;
  bool failed = false;
  std::size_t edges = 0;
};

struct SheetMeasures {
  double area = 0, periphery = 0;
};
enum class TrimVerdict { kAccept, kRetry, kRefuse };
// Whether a trimmed sheet is the face whose curves are `total` long, by its measures if the kernel
// could take them: its boundary must be as long, within 1 % after a match of its edges with the
// curves and 5 % otherwise, and it must have an area.
TrimVerdict JudgeTrimmedSheet(std::optional<SheetMeasures> measured, double total, bool exact);

// Imprints the outer loop, keeps the faces inside it, then imprints the inner loops and drops the
// faces inside them. Null on failure, which leaves nothing behind.
PK_BODY_t ImprintAndDelete(PK_SURF_t surface, PK_UVBOX_t box, const CurvesOnSurface& curves,
                           const SheetCheck& check, FirstImprint* first = nullptr);
// Imprints all the curves and trims the sheet along them, keeping the piece whose boundary is as
// long as the curves. Null on failure, which leaves nothing behind.
PK_BODY_t ImprintAndTrim(PK_SURF_t surface, PK_UVBOX_t box, const CurvesOnSurface& curves,
                         const SheetCheck& check, FirstImprint* first = nullptr);

}  // namespace quilmora::reader
