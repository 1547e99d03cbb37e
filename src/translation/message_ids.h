// message_ids.h: the ids of the catalogue messages that more than one translator sends, so
// that the reader and the writers cannot drift apart on them.
#pragma once

namespace quilmora::translation::message {

inline constexpr int kNothingFound = 20000003;
inline constexpr int kException = 20000011;
inline constexpr int kNotReceived = 20000012;
inline constexpr int kCancelled = 20000014;

inline constexpr int kNoCurveData = 21000002;
inline constexpr int kNoPoint = 21010000;
inline constexpr int kNoCurve = 21010001;
inline constexpr int kNoSurface = 21010002;
inline constexpr int kNoSolid = 21011002;
inline constexpr int kNoSheet = 21011003;
inline constexpr int kLeftAsSheet = 21011020;

inline constexpr int kCurveLabel = 23000000;
inline constexpr int kSheetLabel = 23000002;
inline constexpr int kSolidLabel = 23000004;
inline constexpr int kPointLabel = 23000009;

inline constexpr int kWritingSolids = 50000002;
inline constexpr int kWritingSheets = 50000003;
inline constexpr int kWritingPoints = 50000004;
inline constexpr int kWritingCurves = 50000005;
inline constexpr int kFinished = 60200002;

}  // namespace quilmora::translation::message
