// library_state.h: the process-wide record of why the document opened last could not be read.
#pragma once

namespace quilmora::v5 {

namespace library_state {
inline constexpr int kClear = 0;
inline constexpr int kLoadFailed = -1;
inline constexpr int kProductStructureFailed = 1002;
inline constexpr int kMaterialBlockFailed = 1006;
inline constexpr int kBrepNamingFailed = 1101;
inline constexpr int kProductContainerFailed = 2001;
inline constexpr int kPartContainerFailed = 2002;
inline constexpr int kDrawingContainerFailed = 2003;
inline constexpr int kTolerancingContainerFailed = 2004;
inline constexpr int kMeasureContainerFailed = 2005;
inline constexpr int kTechnoResultContainerFailed = 2006;
inline constexpr int kMaterialContainerFailed = 2007;
inline constexpr int kCameraContainerFailed = 2008;
inline constexpr int kCgrFailed = 2009;  // The one failure that is tolerated.
inline constexpr int kLinkContainerFailed = 2012;
inline constexpr int kMaterialStreamsFailed = 2013;
inline constexpr int kNameLookupFailed = 2015;  // Naming what a part's display mesh shows.
inline constexpr int kProductFailed = 2100;
inline constexpr int kProbeFailed = 2101;
inline constexpr int kOpenByNameFailed = 2103;
inline constexpr int kFileCheckFailed = 2107;
inline constexpr int kBadPropertyKeys = 6001;

constexpr bool IsFatal(int state) { return state != kClear && state != kCgrFailed; }
// The first fatal state stays until it is cleared.
constexpr int Combine(int state, int code) {
  return code == kClear || !IsFatal(state) ? code : state;
}
}  // namespace library_state

int C5GetLibraryState();
// Returns `code`, whether or not it became the state.
int C5SetLibraryState(int code);

}  // namespace quilmora::v5
