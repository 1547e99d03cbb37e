// messages.h: the ids of the catalogue messages that Fennick sends.
#pragma once
#include "translation/message_ids.h"

namespace quilmora::v4::message {

// Those that other translators send too.
using namespace translation::message;

// Numbers the messages in two groups, of which this first one tells of losses and changes, logged
// while entities are written and the translation goes on.
inline constexpr int kNoFace = 70000001;
inline constexpr int kEdgeApart = 70000002;
inline constexpr int kEdgeBranches = 70000003;
inline constexpr int kNoEdgeCurve = 70000004;
inline constexpr int kLeftAsVolume = 70000005;
inline constexpr int kTextChanged = 70000006;
inline constexpr int kTooManyColours = 70000007;
inline constexpr int kLayerTooHigh = 70000008;
inline constexpr int kNoTransparency = 70000009;
inline constexpr int kNameCut = 70000010;

// From here on, the messages for a translation that failed: MessageFor picks one by the result,
// and RunTranslation sends it as the error.
inline constexpr int kTooLarge = 70000100;
inline constexpr int kBadTitle = 70000101;
inline constexpr int kTitleInUse = 70000102;
inline constexpr int kFormatNotWritable = 70000103;
inline constexpr int kNotAnExportFile = 70000104;
inline constexpr int kNotWritten = 70000105;
inline constexpr int kBadOptions = 70000106;
inline constexpr int kFailed = 70000107;

}  // namespace quilmora::v4::message
