// message_ids.h: the ids of every catalogue message (data/tvxinteropmsgs) that the translators
// send: those that more than one sends, then each translator's own. An id stands here once.
#pragma once

namespace quilmora::translation::message {

// Messenger::Log and Messenger::Text look an id up in the catalogue at run time, so each number
// must match its entry there. Log drops an id that the catalogue lacks without a word, and Text
// gives an empty string for it. Whether a message also counts as a loss comes from the severity of
// its entry, not from the range its number falls in.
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
inline constexpr int kFaceNotMade = 21011012;
inline constexpr int kLeftAsSheet = 21011020;
inline constexpr int kGeneralBody = 21011021;
inline constexpr int kCoarseFace = 21011022;
// The name goes in as the `argument` of Messenger::Log or Messenger::Text, which pass it to the
// catalogue along with the id; a call without it passes an empty one.
inline constexpr int kNotPlaced = 21012001;  // Takes the component's name.
inline constexpr int kPartNotPlaced = 21012002;

inline constexpr int kCurveLabel = 23000000;
inline constexpr int kSheetLabel = 23000002;
inline constexpr int kSolidLabel = 23000004;
inline constexpr int kPointLabel = 23000009;

// These do not run in step with the labels above, so neither can be computed from the other by an
// offset: solids are 50000002 against 23000004, sheets 50000003 against 23000002.
inline constexpr int kWritingSolids = 50000002;
inline constexpr int kWritingSheets = 50000003;
inline constexpr int kWritingPoints = 50000004;
inline constexpr int kWritingCurves = 50000005;
inline constexpr int kFinished = 60200002;

// Ambrisk's, the import.
namespace reader {
using namespace translation::message;

// Code in quilmora::reader writes `message::` for these and for the shared ids alike. Qualified
// lookup searches this namespace first and follows the using-directive only if it finds nothing
// here, so a name added here that the shared group also has would hide the shared id without a
// compile error.
inline constexpr int kNotAPart = 20000000;
inline constexpr int kNotReadable = 20000001;
// The V4 export has a kNotWritten of its own, 70000105. The two do not clash, because each
// translator's `message` alias leads to its own namespace.
inline constexpr int kNotWritten = 20000004;
inline constexpr int kWriteFailed = 20000009;
inline constexpr int kPartlyRead = 20000013;
inline constexpr int kNotCreated = 20100000;

inline constexpr int kNoFace = 21010003;
inline constexpr int kCloudLeftOut = 21010004;
inline constexpr int kNoComposite = 21010019;

inline constexpr int kSolidLacksFaces = 21011016;
inline constexpr int kSheetLacksFaces = 21011017;
inline constexpr int kVoidsNotCut = 21011018;
inline constexpr int kPartlySewn = 21011019;
inline constexpr int kNotReadBack = 21011024;  // Takes the reader's reason.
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
inline constexpr int kProcessing = 22000003;
inline constexpr int kV4Failed = 50200001;

inline constexpr int kNotV4Model = 50200002;
inline constexpr int kNoV4Reader = 50200004;
}  // namespace reader

// Ostrello's, the V5 export.
namespace writer {
using namespace translation::message;

inline constexpr int kHostDataRefused = 20000015;

inline constexpr int kNoPointData = 21000001;
inline constexpr int kNoSplineSurfaceData = 21000003;
inline constexpr int kNoCircleData = 21000004;
inline constexpr int kNoCylinderData = 21000005;
inline constexpr int kNoConicData = 21000006;
inline constexpr int kNoLineData = 21010007;
inline constexpr int kNoPlaneData = 21000012;

// Points, curves and surfaces in general have their ids in the shared group, as kNoPoint, kNoCurve
// and kNoSurface, and are reached through the same `message::` prefix.
inline constexpr int kNoLine = 21000009;
inline constexpr int kNoSplineCurve = 21010005;
inline constexpr int kNoSplineSurface = 21010006;
inline constexpr int kNoPlane = 21010008;
inline constexpr int kNoCylinder = 21010010;
inline constexpr int kNoConic = 21010014;
inline constexpr int kNoCircle = 21010017;

inline constexpr int kNoDisplayMesh = 21011023;
// The argument is passed as text, so the caller formats the number before it logs.
inline constexpr int kOpenLoop = 21011025;  // Takes the gap in millimetres.
inline constexpr int kSheetAsFaces = 60200001;

inline constexpr int kFaceLabel = 23000001;
}  // namespace writer

// Fennick's, the V4 export.
namespace v4 {
using namespace translation::message;

// `message::kNoFace` means 70000001 in quilmora::v4 but 21010003 in quilmora::reader: code moved
// from one to the other still compiles, yet sends a different id.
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

inline constexpr int kTooLarge = 70000100;
inline constexpr int kBadTitle = 70000101;
inline constexpr int kTitleInUse = 70000102;
inline constexpr int kFormatNotWritable = 70000103;
inline constexpr int kNotAnExportFile = 70000104;
inline constexpr int kNotWritten = 70000105;
inline constexpr int kBadOptions = 70000106;
inline constexpr int kFailed = 70000107;
}  // namespace v4

}  // namespace quilmora::translation::message

// Each translator names its own as `message::`.
namespace quilmora::reader {
namespace message = translation::message::reader;
}
namespace quilmora::writer {
namespace message = translation::message::writer;
}
namespace quilmora::v4 {
namespace message = translation::message::v4;
}
