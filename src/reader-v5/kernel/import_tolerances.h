// import_tolerances.h: the tolerances of the import, in metres, and the ladders that widen them.
#pragma once
#include <array>

namespace quilmora::reader {

// V5 works in millimetres, the kernel in metres.
inline constexpr double kMetresPerMillimetre = 0.001;

// V5 takes points within 0.001 mm of each other as one, so nothing it stores is truer than this.
inline constexpr double kV5Resolution = 1e-6;
// What we approximate stays well inside that, so that it opens no gap of its own.
inline constexpr double kFitTolerance = 2e-7;
// At a crease a fit may miss that by this factor, which is a hundredth of a millimetre.
inline constexpr double kFitExcess = 50;

// Gaps between faces. V5 itself joins across up to 0.1 mm.
inline constexpr std::array kGapLadder{1e-7, 1e-6, 1e-5, 1e-4};
// The widest gap across which edges that stand for one V5 edge are knitted: ten times what a loop
// may leave open, for edges whose faces were fitted apart. Wider, the part is damaged.
inline constexpr double kKnitReach = 1e-2;
// Gaps within a loop, which V5 has declared closed. The last rung saves a face that came to V5 from
// a less exact system.
inline constexpr std::array kTrimLadder{1e-7, 1e-6, 1e-5, 1e-4, 1e-3};
// How far a curve may lie from the surface onto which it is projected.
inline constexpr std::array kProjectionLadder{1e-6, 1e-5, 1e-4, 1e-3};
// Gaps between the members of a composite curve.
inline constexpr std::array kWireLadder{1e-6, 1e-5};

// A trimming curve this short may be dropped to save its face.
inline constexpr double kShortCurve = 1e-5;
// The area, in square metres, below which a face left over beside a solid is a sliver.
inline constexpr double kSliverArea = 1e-8;

// The first result that is not null or empty as the tolerance widens.
template <class Ladder, class Attempt>
auto Climb(const Ladder& ladder, Attempt attempt) {
  decltype(attempt(0.0)) result{};
  for (const double tolerance : ladder)
    if (result = attempt(tolerance); result != decltype(result){}) break;
  return result;
}

}  // namespace quilmora::reader
