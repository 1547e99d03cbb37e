// messages.h: the ids of the catalogue messages that Fennick sends.
#pragma once

namespace quilmora::v4::message {

inline constexpr int kNothingFound = 20000003;
inline constexpr int kException = 20000011;
inline constexpr int kNotReceived = 20000012;

inline constexpr int kNoPoint = 21010000;
inline constexpr int kNoCurve = 21010001;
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

inline constexpr int kNoFace = 70000001;
inline constexpr int kEdgeApart = 70000002;
inline constexpr int kEdgeBranches = 70000003;
inline constexpr int kNoEdgeCurve = 70000004;
inline constexpr int kLeftAsVolume = 70000005;
inline constexpr int kTextChanged = 70000006;
inline constexpr int kTooManyColours = 70000007;
inline constexpr int kLayerTooHigh = 70000008;
inline constexpr int kNoTransparency = 70000009;

inline constexpr int kTooLarge = 70000100;
inline constexpr int kBadTitle = 70000101;
inline constexpr int kTitleInUse = 70000102;
inline constexpr int kFormatNotWritable = 70000103;
inline constexpr int kNotAnExportFile = 70000104;
inline constexpr int kNotWritten = 70000105;
inline constexpr int kBadOptions = 70000106;
inline constexpr int kFailed = 70000107;

}  // namespace quilmora::v4::message
