// messages.h: the ids of the catalogue messages that Ostrello sends.
#pragma once
#include "translation/message_ids.h"

namespace quilmora::writer::message {

// Those that other translators send too.
using namespace translation::message;

// Numbers the messages by which the writer tells what it could not write; the texts are looked up
// by these ids, so a changed id no longer finds its text.
inline constexpr int kHostDataRefused = 20000015;

// For shapes whose data could not be had from the kernel.
inline constexpr int kNoPointData = 21000001;
inline constexpr int kNoSplineSurfaceData = 21000003;
inline constexpr int kNoCircleData = 21000004;
inline constexpr int kNoConicData = 21000006;
inline constexpr int kNoLineData = 21010007;

// For shapes that the write API refused, as when CreateEntity returns 0 or less.
inline constexpr int kNoLine = 21000009;
inline constexpr int kNoSplineCurve = 21010005;
inline constexpr int kNoSplineSurface = 21010006;
inline constexpr int kNoPlane = 21010008;
inline constexpr int kNoCylinder = 21010010;
inline constexpr int kNoConic = 21010014;
inline constexpr int kNoCircle = 21010017;

inline constexpr int kNoFace = 21011012;
inline constexpr int kNoDisplayMesh = 21011023;
inline constexpr int kSheetAsFaces = 60200001;
inline constexpr int kComponentNotPlaced = 21012001;

inline constexpr int kFaceLabel = 23000001;

}  // namespace quilmora::writer::message
