// status.h: the results of the V5 write API. A call returns 0, a positive id, or one of these.
#pragma once

namespace quilmora::writer::status {

inline constexpr int kOk = 0;
inline constexpr int kRefused = -1;

// Files and documents.
inline constexpr int kUnknownExtension = -5000;
inline constexpr int kPathNotWritable = -5001;
inline constexpr int kBadPath = -5002;
inline constexpr int kUnknownDocument = -5003;
inline constexpr int kBadBoundingSphere = -5004;
inline constexpr int kBadFileProperties = -5018;
inline constexpr int kNameNotFound = -5100;
inline constexpr int kBadTemplateDocument = -6240;
inline constexpr int kNotAPart = -6203;
inline constexpr int kNotAProduct = -6204;

// Materials, section views, scenes, annotations and some .cgr output cannot be written yet.
inline constexpr int kNotSupported = -6300;

// Named views and selection sets.
inline constexpr int kNegativeFocus = -6201;
inline constexpr int kSightNotPerpendicular = -6202;

// Section views and scenes of products.
inline constexpr int kUnknownComponentIndex = -6212;
inline constexpr int kBadSectionHeight = -6213;
inline constexpr int kBadSectionWidth = -6214;
inline constexpr int kSectionAxesNotPerpendicular = -6215;
inline constexpr int kBadGridHeight = -6216;
inline constexpr int kBadGridWidth = -6217;
inline constexpr int kNoInterferencePoints = -6218;
inline constexpr int kInterferencePointsMismatch = -6219;
inline constexpr int kNoSceneCamera = -6261;
inline constexpr int kBadSceneComponents = -6262;
inline constexpr int kBadSceneSubComponent = -6264;
inline constexpr int kNoTargetComponent = -6265;
inline constexpr int kNoSceneOverrides = -6266;
inline constexpr int kBadSelectionSetName = -8101;

// Annotations and captures.
inline constexpr int kBadNamedView = -8111;
inline constexpr int kBadCapture = -8112;
inline constexpr int kCaptureTooEarly = -8113;
// A face that names no annotation, or one that stands on it already.
inline constexpr int kBadAnnotationReference = -5087;

// Starting a document.
inline constexpr int kBadPartDefaults = -6003;
inline constexpr int kProductAlreadyPending = -6008;
inline constexpr int kPartConflict = -6009;
inline constexpr int kProductConflict = -6010;
inline constexpr int kPartRefused = -6011;
inline constexpr int kProductRefused = -6012;
inline constexpr int kCgrRefused = -6013;
inline constexpr int kCgrAlreadyPending = -6014;
inline constexpr int kCgrConflict = -6015;
inline constexpr int kBadMaterialAnalysis = -6101;
inline constexpr int kBadRelease = -6220;

// Bodies, layers, filters and publications.
inline constexpr int kBadTessellation = -5006;
inline constexpr int kNoTessellatedFaces = -7001;
inline constexpr int kFilterIncomplete = -5007;
inline constexpr int kFilterExists = -5016;
inline constexpr int kBadFilter = -5017;
inline constexpr int kBadLayer = -5019;
inline constexpr int kUnknownBody = -6001;
inline constexpr int kHybridBodyTooNew = -6002;
inline constexpr int kBadBodyRecord = -6004;
inline constexpr int kBadBodyNesting = -6006;
inline constexpr int kUnknownParentBody = -6007;
inline constexpr int kBadOrderedSet = -6051;
inline constexpr int kBadPublicationName = -8201;
inline constexpr int kBadPublishedBody = -8202;
inline constexpr int kAlreadyPublished = -8203;

// Components of a product.
inline constexpr int kComponentOutsideProduct = -5101;
inline constexpr int kComponentNotFound = -5102;
inline constexpr int kBadComponentFile = -5103;
inline constexpr int kBadParentComponent = -5104;
inline constexpr int kNoSubComponents = -5105;
inline constexpr int kInstanceNameTaken = -5106;
inline constexpr int kNoInstanceName = -5107;
inline constexpr int kBadLineType = -8002;
inline constexpr int kBadLineThickness = -8003;

// Parameters, preview and texts.
inline constexpr int kEmptyPreview = -5501;
inline constexpr int kPreviewAlreadySet = -5502;
inline constexpr int kBadWideText = -6250;
inline constexpr int kBadUtf8 = -6251;
inline constexpr int kBadParameters = -13000;
inline constexpr int kNoParameters = -14000;

// What a call returns when an exception ends it, or a save fails.
inline constexpr int kCloseFailed = -5600;
inline constexpr int kCreateFailed = -5601;
inline constexpr int kAddComponentFailed = -5602;
inline constexpr int kCallFailed = -5603;
inline constexpr int kSaveFailed = -5604;
inline constexpr int kSaveTablesFailed = -5605;

// The journal.
inline constexpr int kJournalTooLate = -5403;
inline constexpr int kJournalAlreadyOpen = -5404;
inline constexpr int kJournalNotWritable = -5405;
inline constexpr int kJournalHasNoName = -5406;

// Colour, layer, visibility and transparency.
inline constexpr int kBadColor = -5008;
inline constexpr int kColorAlreadySet = -5009;
inline constexpr int kBadVisibility = -5010;
inline constexpr int kVisibilityAlreadySet = -5011;
inline constexpr int kLayerAlreadySet = -5015;
inline constexpr int kFaceNotLatest = -5081;
inline constexpr int kLayerInHybridBody = -6005;
inline constexpr int kBadTransparency = -8000;
inline constexpr int kBadSelectionSet = -8102;

// Geometric data.
inline constexpr int kBadDegree = -5012;
inline constexpr int kBadKnotCount = -5013;
inline constexpr int kNoPoles = -5014;
inline constexpr int kCurvePoleMismatch = -5020;
inline constexpr int kSurfacePoleMismatch = -5021;
inline constexpr int kBadCircle = -5022;
inline constexpr int kBadEdgeSpline = -5023;
// -5024 to -5027 refuse the surfaces that may stand alone; each stands with its SurfaceKind.
inline constexpr int kBadEdgeNurbs = -5028;
inline constexpr int kAxesNotPerpendicular = -5201;

// An id that names no entity, or one of another kind.
inline constexpr int kNotAShell = -5040;
inline constexpr int kNotALump = -5041;
inline constexpr int kNotAnEdgeCurve = -5042;
// From a shell: it did not close at some vertex, and its faces were written as sheet bodies.
inline constexpr int kNotAVertex = -5043;
inline constexpr int kNotAPCurve = -5044;
inline constexpr int kNotASurface = -5045;
inline constexpr int kNotALoop = -5046;
inline constexpr int kNotAnEdge = -5047;
inline constexpr int kNotAVolume = -5048;
inline constexpr int kNotAFace = -5049;
inline constexpr int kNotAnEdgePoint = -5050;

// Too few members, or too many.
inline constexpr int kNoLoops = -5071;
inline constexpr int kLoopTooShort = -5072;
inline constexpr int kNoFaces = -5074;
inline constexpr int kTooFewEdgePoints = -5075;
inline constexpr int kNoShells = -5076;
inline constexpr int kNoLumps = -5077;
inline constexpr int kTooManyFaces = -11000;

}  // namespace quilmora::writer::status
