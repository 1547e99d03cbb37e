// error.h: why the V4 layers refuse something.
//
// Where a refusal is an ordinary answer (checking a file, joining an edge) the code is returned;
// everywhere else it is thrown.
#pragma once
#include <stdexcept>
#include <string>

namespace quilmora::v4 {

// Names each refusal by a negative number, with zero for success, and carries it to the caller.
// Require turns a failed condition into a thrown Error, which keeps the code for programs and
// takes its text from DescribeCode for people. Several codes share one phrase, so the text can't
// be turned back into a code: whoever must tell refusals apart has to read the code. A code added
// here without a case in DescribeCode still compiles and gets the general phrase.
enum class Code {
  // Zero, so a value-initialised Code means success. DescribeCode has no case for it and would
  // answer with the general refusal, so test for success before asking for a description.
  kOk = 0,
  // LayoutsOf in layouts.cpp throws this when no row of its table fits. The types listed there
  // each have a row that takes other subtypes too, so in that table it is the type that fails: 9,
  // for example, is in no row.
  kUnknownElementType = -1,
  // V4_ConvertBlock throws this in place of a FormatError, when a block's bytes don't fit the
  // layout of its element and kind.
  kBadBlockList = -33801,

  // Geometry
  kLoopOpen = -56027,
  kLoopDegenerate = -56031,
  kStepTooShort = -56017,
  kSagTooSmall = -56018,
  kIsoValueOutside = -56079,
  kIsoRangeOutside = -56081,
  kOutsideBoundaryCurve = -56082,
  kOutsideCurve = -56086,
  kRationalCurve = -60001,
  kSurfaceCollapsed = -60020,

  // Element data
  kOutsideModel = -85000,
  kDirectionNotUnit = -85002,
  kLineEmpty = -85003,
  kAxesNotSquare = -85004,
  kOriginOutsideModel = -85005,
  kCurveBroken = -85007,
  kCurveEmpty = -85009,
  kCurveOrder = -85011,
  kSurfaceEmpty = -85012,
  kPatchLength = -85013,
  kPatchOrder = -85014,
  kCircleTurned = -85016,
  kCircleRange = -85017,
  kCircleSize = -85018,
  kEllipseSize = -85019,
  kEllipseAxis = -85020,
  kEllipseRange = -85021,
  kParabolaSize = -85022,
  kParabolaAxis = -85023,
  kParabolaRange = -85024,
  kHyperbolaSize = -85025,
  kHyperbolaAxis = -85026,
  kHyperbolaRange = -85027,
  kEccentricity = -85028,
  kBoundaryEmpty = -85031,
  kBoundaryOrder = -85033,
  kFrameNotUnit = -85034,
  kFrameNotSquare = -85035,
  kBoundaryOutsidePatch = -85040,
  kBoundaryOutsidePlane = -85041,
  kBoundaryBroken = -85042,

  // Export files
  kExportMissing = -90001,
  kEntryUnfinished = -90002,
  kFileCut = -90004,
  kExportWithoutModel = -90007,
  kExportHeaderUnfinished = -90008,
  kNoExportOpen = -90009,
  kNoExportEntry = -90010,
  kUnknownDataMark = -90011,
  kNotAnExport = -90012,
  kExportClosed = -90013,
  kNoExportModel = -90101,
  kModelNotFromExport = -90102,
  kExportNotOpened = -90201,
  kExportNotWritten = -90207,
  kExportExists = -90211,
  kNothingToAppendTo = -90212,
  kTitleInUse = -90213,
  kExportFormat = -90215,

  // The store
  kNotADetail = -95024,
  kDittoOfItself = -95026,
  kDefinitionKind = -95027,
  kFilterInDetail = -95030,
  kNoSuchElement = -95206,
  kReservedName = -95208,
  kMemberClosed = -95209,
  kMembersApart = -95210,
  kTooFewMembers = -95211,
  kNoSuchMember = -95212,
  kMemberNotACurve = -95213,
  kMemberAbsorbed = -95215,
  kNoSuchSupport = -95217,
  kNotASupport = -95218,
  kNotASurface = -95223,
  kLayerElement = -95230,
  kLayerValue = -95231,
  kShowElement = -95232,
  kColourElement = -95234,
  kColourValue = -95235,
  kThicknessElement = -95236,
  kThicknessValue = -95237,
  kNoSuchDetail = -95238,
  kGapTolerance = -95250,
  kMemberGapTolerance = -95251,
  kHalfEdgeTolerance = -95252,
  kSagTolerance = -95253,
  kStepTolerance = -95254,
  kDetailName = -95256,
  kPickElement = -95257,
  kNameInUse = -95259,
  kBoundaryOfOtherSurface = -95261,
  kNotASurfaceBoundary = -95262,
  kNotAPlane = -95264,
  kNotAPlaneBoundary = -95265,
  kBoundaryOfOtherPlane = -95266,
  kVolumeNotOfFaces = -95274,
  kFaceListedTwice = -95276,
  kBoundaryShared = -95277,
  kShellOpen = -95278,
  kShellBranches = -95279,
  kUncheckedCurve = -95280,
  kUncheckedFirst = -95281,
  kUncheckedSecond = -95282,
  kJoinCurve = -95284,
  kJoinFirst = -95285,
  kJoinSecond = -95286,
  kOppositeDirections = -95288,
  // This code and the next two keep apart where two curves of an edge part: at one end, in the
  // middle or at both ends. DescribeCode has a phrase for each.
  kOneEndApart = -95289,
  kMiddlesApart = -95290,
  kBothEndsApart = -95291,
  kJoinElement = -95292,
  // The default code of Numbering::Index in images.cpp. The previous and next elements are looked
  // up with it, and so are the elements that the model header names.
  kUnusedInRing = -95294,
  // For links at odd places counted from 0, so the second, fourth and so on; kUnusedFirstLink is
  // for the others. WriteEntry picks between them by the parity of the link's place.
  kUnusedSecondLink = -95296,
  kUnusedFirstLink = -95297,
  kLineTypeElement = -95298,
  kLineTypeValue = -95299,
  kNameElement = -95300,
  kCommentEmpty = -95301,
  kCommentLength = -95302,
  kCommentLayout = -95303,
  kModelNotOpened = -95321,
  kModelNotWritten = -95322,
  kBadTitle = -95323,
  kModelKind = -95324,
  kCodePage = -95325,
  kSkinNotOfFaces = -95333,
  kUnit = -95341,
  kSurfaceFaceOpen = -95346,
  kAxisInDetail = -95348,
  kColourTable = -95349,
  kFaceOnPlaneEmpty = -95350,
  kSurfaceFaceEmpty = -95352,
  kPlaneFaceEmpty = -95354,
  kPlaneFaceOpen = -95356,
  kNoSuchFilter = -95360,
  kActivationInDetail = -95361,
  kNotAFilter = -95362,
  kFilterName = -95363,
  kNotABoundary = -95364,
  kFaceOnPlaneOpen = -95365,
  kTextElement = -95410,
  kNoTexts = -95411,
  kTextOutsideModel = -95412,
  kTextAngle = -95413,
  kTextLength = -95414,
  kNotASkinOrVolume = -95415,
  kNotAVolume = -95417,
  kFaceSharesSurface = -95419,
  kEdgeWithoutCurve = -95420,
  kVolumeEmpty = -95421,
  kTooLarge = -95700,  // For the format's 16-bit counts or 24-bit positions.

  // Model files
  kNoReaderModel = -46022,
  kTitleNotOpened = -98001,
  kTitleCut = -98002,
  kNoSuchSlot = -98009,
  kModelMissing = -98015,
  kFourRecords = -98017,
  kNoDataRecord = -98018,
  kNoIndexRecord = -98019,
  kNoHeaderRecord = -98020,
  kNoFirstRecord = -98516,
  kNoSecondRecord = -98517,
  kNoThirdRecord = -98518,
  kNoFourthRecord = -98519,
};

// What a check of the model found, in a user's words: a loss names no code, which means nothing
// to a user.
constexpr const char* DescribeCode(Code code) {
  // The phrases are string literals, so the pointer stays valid for the whole run and nobody frees
  // it. They begin with "its", "it" or "they", and the caller has to name the element or elements
  // in front.
  switch (code) {
    case Code::kLoopOpen:
    case Code::kSurfaceFaceOpen:
    case Code::kPlaneFaceOpen:
    case Code::kFaceOnPlaneOpen:
    case Code::kBoundaryBroken:
      return "its boundary does not close";
    case Code::kSurfaceFaceEmpty:
    case Code::kPlaneFaceEmpty:
    case Code::kFaceOnPlaneEmpty:
    case Code::kBoundaryEmpty:
      return "it has no boundary";
    case Code::kBoundaryOutsidePatch:
    case Code::kBoundaryOutsidePlane:
    case Code::kOutsideBoundaryCurve:
    case Code::kOutsideCurve:
    case Code::kIsoValueOutside:
    case Code::kIsoRangeOutside:
      return "its boundary leaves its surface";
    // From here to kBothEndsApart the phrases speak of "they", since two things part; the text in
    // front of them has to name both.
    case Code::kOneEndApart:
      return "they part at one end of the edge";
    case Code::kMiddlesApart:
      return "they part in the middle of the edge";
    case Code::kBothEndsApart:
      return "they part at both ends of the edge";
    case Code::kShellOpen:
      return "its faces leave a gap";
    case Code::kShellBranches:
      return "more than two of its faces meet at an edge";
    case Code::kSurfaceCollapsed:
      return "its surface collapses to a line or a point";
    case Code::kCurveEmpty:
    case Code::kSurfaceEmpty:
      return "its geometry has no span of any length";
    case Code::kOutsideModel:
    case Code::kOriginOutsideModel:
      return "it lies outside the model's size";
    case Code::kTooLarge:
      return "it is too large for the format";
    // Takes in kOk, the file and store codes without a phrase of their own, and a number that is
    // no enumerator, so the function returns a text for whatever it is given.
    default:
      return "CATIA V4's checks of the model refused it";
  }
}

struct Error : std::runtime_error {
  // The base class copies the phrase, so what() gives the user's words without the number. It is
  // explicit, so a bare Code doesn't turn into an Error unnoticed.
  explicit Error(Code errorCode) : std::runtime_error(DescribeCode(errorCode)), code(errorCode) {}

  // The exact refusal, which what() can't give: kLoopOpen and kBoundaryBroken, for instance, have
  // the same text.
  Code code;
};

// States what must hold, not what is wrong: Require(value < limit, code) passes while the value is
// below the limit. Both arguments are evaluated before the test, so the condition must be valid to
// compute even when it turns out false.
inline void Require(bool holds, Code code) {
  if (!holds) throw Error(code);
}

}  // namespace quilmora::v4
