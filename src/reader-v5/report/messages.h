// messages.h: the ids of the catalogue messages that Ambrisk sends.
#pragma once
#include "translation/message_ids.h"

namespace quilmora::reader::message {

// Those that other translators send too.
using namespace translation::message;

// An id such as kNothingFound, which the summary sends as message::kNothingFound, is not declared
// below but found through the directive above. Lookup tries this namespace's own names first, so
// an id added here under a shared name would silently hide the shared one.
inline constexpr int kNotAPart = 20000000;
inline constexpr int kNotReadable = 20000001;
inline constexpr int kNotWritten = 20000004;
inline constexpr int kWriteFailed = 20000009;
inline constexpr int kComponentException = 20000011;
inline constexpr int kPartlyRead = 20000013;
inline constexpr int kNotCreated = 20100000;

inline constexpr int kNoFace = 21010003;
inline constexpr int kCloudLeftOut = 21010004;
inline constexpr int kNoComposite = 21010019;

inline constexpr int kSolidLacksFaces = 21011016;
inline constexpr int kSheetLacksFaces = 21011017;
inline constexpr int kVoidsNotCut = 21011018;
inline constexpr int kPartlySewn = 21011019;
// Listed with the sewing ids although its number lies far from theirs. The numbers also have gaps,
// so a new id cannot be worked out from its neighbours.
inline constexpr int kNoRegions = 60000003;

// These take a path, a file name or a reason.
inline constexpr int kComponentMissing = 21002000;
inline constexpr int kV4Off = 21002001;
inline constexpr int kNoDocument = 21002002;
inline constexpr int kComponentUnreadable = 21002003;
inline constexpr int kMeshOnly = 21002004;
inline constexpr int kPathTooLong = 21002005;
inline constexpr int kMirrored = 21002006;
inline constexpr int kOtherDocument = 21002007;
inline constexpr int kNotPlaced = 21012001;
inline constexpr int kProcessing = 22000003;
inline constexpr int kV4Failed = 50200001;

inline constexpr int kNotV4Model = 50200002;
inline constexpr int kNoV4Reader = 50200004;

}  // namespace quilmora::reader::message
