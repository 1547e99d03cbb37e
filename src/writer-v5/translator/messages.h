// messages.h: the ids of the catalogue messages that Ostrello sends.
#pragma once

namespace quilmora::writer::message {

inline constexpr int kException = 20000011;
inline constexpr int kNotReceived = 20000012;
inline constexpr int kCancelled = 20000014;
inline constexpr int kHostDataRefused = 20000015;

inline constexpr int kNoPointData = 21000001;
inline constexpr int kNoCurveData = 21000002;
inline constexpr int kNoSplineSurfaceData = 21000003;
inline constexpr int kNoCircleData = 21000004;
inline constexpr int kNoConicData = 21000006;
inline constexpr int kNoLineData = 21010007;

inline constexpr int kNoLine = 21000009;
inline constexpr int kNoPoint = 21010000;
inline constexpr int kNoSurface = 21010002;
inline constexpr int kNoSplineCurve = 21010005;
inline constexpr int kNoSplineSurface = 21010006;
inline constexpr int kNoPlane = 21010008;
inline constexpr int kNoCylinder = 21010010;
inline constexpr int kNoConic = 21010014;
inline constexpr int kNoCircle = 21010017;

inline constexpr int kNoSolid = 21011002;
inline constexpr int kNoSheet = 21011003;
inline constexpr int kNoFace = 21011012;
inline constexpr int kSheetAsFaces = 60200001;
inline constexpr int kComponentNotPlaced = 21012001;

inline constexpr int kCurveLabel = 23000000;
inline constexpr int kFaceLabel = 23000001;
inline constexpr int kSheetLabel = 23000002;
inline constexpr int kSolidLabel = 23000004;
inline constexpr int kPointLabel = 23000009;

inline constexpr int kWritingSolids = 50000002;
inline constexpr int kWritingSheets = 50000003;
inline constexpr int kWritingPoints = 50000004;
inline constexpr int kWritingCurves = 50000005;
inline constexpr int kFinished = 60200002;

}  // namespace quilmora::writer::message
