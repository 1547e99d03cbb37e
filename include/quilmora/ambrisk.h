/* ambrisk.h: the C interface of Ambrisk, which reads CATIA V5 documents into kernel bodies.
 *
 * One translation runs at a time in a process. For each document a host calls, in this order:
 *
 *   ZQM_SetInputOptions, ZQM_SetTranslationOptions, any callback setters
 *   ZQM_StartCATIAV5Session
 *   ZQM_SetOutputOptions, ZQM_Translate
 *   ZQM_FreeEntityList and FreeWireframeInfoFnPtr, where tags or wireframe data were asked for
 *   ZQM_StopCATIAV5Session
 *
 * Options and callbacks keep their values from one document to the next. */
#pragma once

#include <quilmora/export.h>
#include <quilmora/interop.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results beside those of TVX_Result. */
enum {
  ZQM_IS_PART = 1,
  ZQM_IS_PRODUCT = 2,
  ZQM_PRODUCT_HAS_NO_LAYERS = 21004004,
  ZQM_PRODUCT_HAS_NO_FILTERS = 21004005
};

enum {
  ZQM_HIGHEST_RELEASE = 26,
  ZQM_NAME_SIZE = 256,
  ZQM_VERSION_TEXT_SIZE = 64 /* What ZQM_GetVersion needs at most. */
};

/* ---- Options ------------------------------------------------------------------------------- */

typedef struct ReaderInputOptions {
  char inputPath[TVX_PATH_SIZE];
} ReaderInputOptions;

enum ZQM_BodyMode {
  ZQM_SEW_FACES = 1,
  ZQM_SEPARATE_SHEETS = 2, /* One sheet body for each face. */
  ZQM_COMBINE_REGIONS = 3  /* One body of unsewn faces for each shell. */
};

enum ZQM_VisibilityMode { ZQM_SHOWN_ONLY = 0, ZQM_HIDDEN_ONLY = 1, ZQM_SHOWN_AND_HIDDEN = 2 };

/* The value of `kernelSession` with which the library never starts or stops a session. */
enum { ZQM_HOST_HOLDS_SESSION = 2 };

/* What the host does with a document once it is translated. */
enum ZQM_DocumentUse {
  ZQM_DOCUMENT_KEPT = 0,  /* It may be queried or translated again: all that was read stays. */
  ZQM_TRANSLATED_ONCE = 1 /* One translation: what it no longer needs is freed as it goes. */
};

/* A switch is on when it is exactly 1. Start from a record of zeros. */
typedef struct ReaderTranslationOptions {
  double tolerance; /* Metres, 1e-5 to 1e-3; any other value means 1e-5. */
  int solids;
  int surfaces;
  int points;
  int lines;
  int freeFormCurves;
  int compositeCurves;
  int conics;
  int otherEntities;    /* Selects nothing, but counts as a choice of entities. */
  int edgeCurves;       /* Each edge of a face also becomes a wire. */
  int tessellation;     /* Stream the display mesh to the mesh callbacks. */
  int moreEntities;     /* As otherEntities. */
  int layerCount;       /* 0: every layer; above 0: those of `layers`; below 0: no layer. */
  const int* layers;    /* The host's; must live until ZQM_Translate returns. */
  int bodyMode;         /* A ZQM_BodyMode. */
  int keepClosedSheets; /* A closed V5 surface stays a sheet; otherwise it becomes a solid. */
  int knitBeforeSewing;
  int simplifyGeometry;
  int fixEdges;
  int shareGeometry;
  int colours;
  int faceLayers;     /* Faces carry the layer of their body. */
  int visibilityMode; /* A ZQM_VisibilityMode. */
  int repair;
  int checkSewnBodies;
  int flattenProduct; /* Every part is instanced directly in the top assembly. */
  int reserved27[3];
  int checkFaces;
  int kernelSession;
  int reserved32;
  int anyEntities; /* As otherEntities, for any non-zero low byte. */
  int reserved34[4];
} ReaderTranslationOptions;

enum ZQM_OutputMode { ZQM_RETURN_TAGS = 0, ZQM_WRITE_FILE = 1 };

/* The host's; must live from ZQM_SetOutputOptions until its results are read and freed. */
typedef struct ReaderOutputOptions {
  int mode;     /* A ZQM_OutputMode. */
  int tagCount; /* Result: the bodies of a part, or the one assembly of a product. */
  int* tags;    /* Result: freed by ZQM_FreeEntityList. */
  char outputPath[TVX_PATH_SIZE];
  int transmitVersion;
  int binary;
} ReaderOutputOptions;

/* ---- Wireframe data, in millimetres and degrees -------------------------------------------- */

enum ZQM_WireframeKind {
  ZQM_WIRE_POINT = 100,   /* x, y, z */
  ZQM_WIRE_LINE = 101,    /* start, end, unit direction, point */
  ZQM_WIRE_ARC = 102,     /* rows of (centre, x axis, y axis), centre, radius, start, end */
  ZQM_WIRE_ELLIPSE = 103, /* the same rows, centre, major and minor radius, 0, start, end */
  ZQM_WIRE_SPLINE = 106,  /* order, knot count, knots, point count, points */
  ZQM_WIRE_COMPOSITE = 107
};

typedef struct WireframeItem {
  int valueCount;
  const double* values;
  int kind;
} WireframeItem;

/* A composite curve has an item for each member; any other entry has one. */
typedef struct WireframeEntry {
  int kind;
  int itemCount;
  const WireframeItem* items;
} WireframeEntry;

/* Lives until FreeWireframeInfoFnPtr or the next translation. */
typedef struct WireframeInfoList {
  int entryCount;
  const WireframeEntry* entries;
} WireframeInfoList;

/* ---- Product structure, for a host that assembles the parts itself ------------------------- */

typedef struct AssemblyComponent {
  char name[ZQM_NAME_SIZE];         /* A written transmit file, a .cgr file or a node's name. */
  char filePath[TVX_PATH_SIZE];     /* The document of a part; else empty. */
  int red, green, blue;             /* -1 each without a colour. */
  char instanceName[ZQM_NAME_SIZE]; /* The name of the node that holds the component. */
  double transform[16];             /* By rows; the translation, in metres, is column four. */
  char ownName[ZQM_NAME_SIZE];      /* The component's own name in its product, as Pin.1. */
} AssemblyComponent;

typedef struct AssemblyComponentList {
  AssemblyComponent** first;
  AssemblyComponent** last; /* One past the last. */
  AssemblyComponent** storageEnd;
} AssemblyComponentList;

typedef struct AssemblyNode {
  char name[ZQM_NAME_SIZE];
  int flag; /* 0 for the top product, 1 below it. */
  int componentCount;
  AssemblyComponentList components;
} AssemblyNode;

/* Lives only during the callback. A node follows the nodes that it holds. */
typedef struct AssemblyNodeList {
  AssemblyNode** first;
  AssemblyNode** last; /* One past the last. */
  AssemblyNode** storageEnd;
} AssemblyNodeList;

/* ---- Callbacks ----------------------------------------------------------------------------- */

typedef void (*LogTranslationEventFn)(const char* line);
/* While this is set, points and curves are listed in place of becoming bodies. */
typedef void (*WireframeInfoFn)(const WireframeInfoList* list);
/* While this is set, each part is written to a binary transmit file of its own. */
typedef void (*AssemblyInfoFn)(const AssemblyNodeList* nodes);

/* Reference elements of one part, in millimetres in the part's frame. `transform` places the part
 * in its product; `context` names the part's transmit file, and is null for a single part. */
/* x, y, z of each point. While this is set, points do not become bodies. */
typedef void (*PointsInfoFn)(int count, const double* values, const int* shown, const char* context,
                             const double* transform);
/* Start and end point of each line. */
typedef void (*AxisLinesInfoFn)(int count, const double* values, const char* context,
                                const double* transform);
/* Origin, first and second direction of each axis system or plane. */
typedef void (*FramesInfoFn)(int count, const double* values, const int* shown, const char* context,
                             const char* const* names, const double* transform);

/* The display mesh of a part, body by body. The closer sets its status to non-zero on success. */
typedef void (*MeshBodyOpenFn)(int triangleCount, const char* name, int bodyNumber,
                               const double* transform);
typedef void (*MeshTriangleFn)(const float* normal, const float* const* vertices, const int* rgb);
typedef void (*MeshBodyCloseFn)(short* status);

/* A null pointer unsets a callback. */
QUILMORA_EXPORT void ZQM_SetVerboseMessageFnPtr(VerboseMessageFn callback);
QUILMORA_EXPORT void ZQM_SetStatusMessageFnPtr(StatusMessageFn callback);
QUILMORA_EXPORT void ZQM_SetErrorMessageFnPtr(ErrorMessageFn callback);
QUILMORA_EXPORT void ZQM_SetLogFileInfoFnPtr(LogFileInfoFn callback);
QUILMORA_EXPORT void ZQM_SetLossFnPtr(LossFn callback);
QUILMORA_EXPORT void ZQM_SetNoteFnPtr(NoteFn callback);
QUILMORA_EXPORT void ZQM_SetSummaryFnPtr(SummaryFn callback);
/* The five message setters above under their plain names, which Ostrello exports too: a host
 * that loads the library binds them on its handle, while a program that links it calls the ZQM_
 * names, which no other library has. */
QUILMORA_EXPORT void SetVerboseMessageFnPtr(VerboseMessageFn callback);
QUILMORA_EXPORT void SetStatusMessageFnPtr(StatusMessageFn callback);
QUILMORA_EXPORT void SetErrorMessageFnPtr(ErrorMessageFn callback);
QUILMORA_EXPORT void SetLogFileInfoFnPtr(LogFileInfoFn callback);
QUILMORA_EXPORT void SetSummaryFnPtr(SummaryFn callback);
QUILMORA_EXPORT void ZQM_SetLogTranslationEventFnPtr(LogTranslationEventFn callback);
QUILMORA_EXPORT void SetWireframeInfoFnPtr(WireframeInfoFn callback);
QUILMORA_EXPORT void SetAssemblyInfoFnPtr(AssemblyInfoFn callback);
QUILMORA_EXPORT void ZQM_SetPointsInfoFnPtr(PointsInfoFn callback);
QUILMORA_EXPORT void ZQM_SetAxisLinesInfoFnPtr(AxisLinesInfoFn callback);
QUILMORA_EXPORT void ZQM_SetAxisSystemsInfoFnPtr(FramesInfoFn callback);
QUILMORA_EXPORT void ZQM_SetPlanesInfoFnPtr(FramesInfoFn callback);
QUILMORA_EXPORT void ZQM_SetMeshFnPtrs(MeshBodyOpenFn open, MeshTriangleFn triangle,
                                       MeshBodyCloseFn close);

/* ---- 3D annotations, in millimetres ------------------------------------------------------- */

/* SC5AEntity.kind; each kind's record begins with its SC5AEntity. */
enum ZQM_AnnotationKind {
  ZQM_ANNOTATION_TEXT = 1,            /* SC5AText */
  ZQM_ANNOTATION_FLAG_NOTE = 2,       /* SC5AText */
  ZQM_ANNOTATION_DATUM = 3,           /* SC5SimpleDatum */
  ZQM_ANNOTATION_DATUM_TARGET = 4,    /* SC5DatumTarget */
  ZQM_ANNOTATION_REFERENCE_FRAME = 5, /* SC5AEntity */
  ZQM_ANNOTATION_TOLERANCE = 6,       /* SC5AGeomTol */
  ZQM_ANNOTATION_ROUGHNESS = 7,       /* SC5ARoughness */
  ZQM_ANNOTATION_DIMENSION = 8,       /* SC5LinearDimension */
  ZQM_ANNOTATION_COORD_DIMENSION = 9, /* SC5CoordinateDimension */
  ZQM_ANNOTATION_CAPTURE = 10,        /* SC5AEntity */
  ZQM_ANNOTATION_PROJECTED_VIEW = 11, /* SC5AEntity */
  ZQM_ANNOTATION_WELD = 12            /* SC5AEntity */
};

/* Texts are null or end in a zero byte. `symbols` has a character for each of `text`: '1' where
 * that byte is a symbol code, else '0'. */
typedef struct SC5ASymboledText {
  char* text;
  char* symbols;
} SC5ASymboledText;

/* Points run from the free end to the annotation, x y z in the frame of the view. */
typedef struct SC5ALeader {
  signed char endSymbol;
  int pointCount;
  double* points;        /* 3 x pointCount; null when pointCount is 0. */
  unsigned char* breaks; /* 1 where no line runs on to the next point. */
  unsigned char auxFlag;
  int attachStyle;
  int attachSide; /* 1 the start of the annotation's box, 2 its end, 0 none. */
  int standard;
  int anchorIndex;
} SC5ALeader;

typedef struct SC5AEntity {
  int kind; /* A ZQM_AnnotationKind. */
  unsigned char shown;
  int layer; /* -1 for none. */
  char* name;
  double charHeight;
  int fontStyle; /* 0 regular, 1 italic, 2 bold, 3 bold italic. */
  int red, green, blue;
  double charScale; /* Width in per cent of the normal. */
  double charSpacing;
  char* fontName; /* Empty when the style names a font; the name itself is not passed. */
  int leaderCount;
  SC5ALeader* leaders; /* Each leader is followed by its branches. */
  double lineSpacing;
  int standard; /* The drafting standard of the set. */
  /* The faces of the part that the annotation stands on: for each, ZQM_FACE_SAMPLES points x, y, z
     taken evenly over its parameters, in millimetres in the part's space. Those that fall in the
     face's holes lie on no face. */
  int faceCount;
  double* facePoints;
  /* The edges that it stands on: for each, ZQM_EDGE_SAMPLES points x, y, z taken evenly along it
     between its ends, none at a vertex, in millimetres in the part's space. */
  int edgeCount;
  double* edgePoints;
} SC5AEntity;

enum { ZQM_FACE_SAMPLES = 49, ZQM_EDGE_SAMPLES = 9 };

/* Positions are in the frame of the view (z along its normal); angles in radians. */
typedef struct SC5AText {
  SC5AEntity entity;
  char* text; /* Lines separated by line feeds. */
  double x, y, z;
  double angle;
  int parallelToScreen;
  unsigned char frameType; /* 0 for no frame. */
  unsigned char anchor;    /* 1 to 9: start, middle or end of the box by the top, middle or base. */
  SC5ASymboledText symboledText;
  double wrapWidth;
} SC5AText;

typedef struct SC5ATolerance {
  int toleranceType;
  SC5ASymboledText firstBox;
  int boxCount;
  SC5ASymboledText* boxes;
} SC5ATolerance;

typedef struct SC5AGeomTol {
  SC5AEntity entity;
  double x, y, z;
  double angle;
  unsigned char frameType;
  unsigned char anchor;
  SC5ASymboledText upperText, lowerText;
  int rowCount;
  SC5ATolerance* rows; /* Top first. */
} SC5AGeomTol;

typedef struct SC5ARoughness {
  SC5AEntity entity;
  unsigned char frameType;
  unsigned char anchor;
  double x, y, z;
  double angle;
  unsigned char inverted;
  int roughType;
  int contactArea;
  int roughMode;
  SC5ASymboledText texts[8];
} SC5ARoughness;

typedef struct SC5Datum {
  SC5AEntity entity;
  double angle; /* As stored. */
  unsigned char anchor;
  double x, y;
  double z; /* Along the view's normal. */
  double direction[3];
} SC5Datum;

typedef struct SC5DatumTarget {
  SC5Datum datum;
  char* upperText; /* The size. */
  char* lowerText; /* The label. */
  unsigned char hasDiameter;
} SC5DatumTarget;

typedef struct SC5SimpleDatum {
  SC5Datum datum;
  char* label;
  int targetCount;
  SC5DatumTarget* targets;
} SC5SimpleDatum;

typedef struct SC5CoordinateDimension {
  SC5AEntity entity;
  char *xText, *yText, *zText; /* zText is null for two coordinates. */
  unsigned char anchor;
  double x, y;
  double angle; /* As stored. */
  double z;
} SC5CoordinateDimension;

/* A dimension: its value, tolerances and lines as they are stored, and where its value goes.
 * Points are x, y in the frame of the view; angles in radians. Fields marked "placed" are worked
 * out from the others; the rest are the stored values, passed on as they are. */
typedef struct SC5LinearDimension {
  SC5AEntity entity;
  unsigned char dimensionType;
  double mainNumber2; /* The lines' swept angle, where the value lies on an arc. */
  double mainNumber;  /* -1 when absent. */
  char* mainTexts[6];
  double mainTolValues[2];
  char* mainTolTexts[2];
  unsigned char mainTolFlag; /* The tolerance's kind; 0 for none. */
  unsigned char mainValueFlag;
  double depth;
  double textX, textY; /* Placed: where the value text goes. */
  unsigned char mainValueStyle;
  int dualMode; /* 0 no dual value, -1 when it cannot be read. */
  int dimStyle;
  int mainValueMode;
  int dualValueInt1;
  double dualValueNumber;
  unsigned char hasMainTol, hasDualTol;
  double dualTolValues[2];
  char* dualTolTexts[2];
  unsigned char dualTolFlag;
  char* dualTexts[6]; /* Only with a dual value. */
  unsigned char dualValueFlag;
  double direction[3];
  int mainValueInt1, mainValueInt2;
  unsigned char hasExtraTexts;
  char* extraTexts[2];
  double valueAngle; /* Placed. */
  int orientMode;    /* 0 horizontal, 1 vertical, 2 at the stored angle. */
  int orientRef;     /* 2 along the dimension line. */
  int lineInt1, lineInt2;
  unsigned char lineFlag1, lineFlag2;
  double textPoint[2]; /* Placed: before the value is turned and shifted. */
  double linePoint1[2], linePoint2[2];
  double linePoint3[2]; /* The centre of an arc; the first point again for type 5. */
  int lineMode;
  double lineAngle;
  unsigned char lineStyle;
  int orientValue;            /* Where along the line the value goes. */
  int lineSide;               /* -1 for none. */
  unsigned char flipped;      /* Placed: the line's direction was turned, from below. */
  unsigned char reversed;     /* Placed: the line's direction was turned, from above. */
  unsigned char auxDirection; /* Placed: the value lies beyond the line's ends. */
  double lineLength;          /* Placed: from the first point to the value, with auxDirection. */
  unsigned char extSwapped;   /* Placed: the line's points and extension lines were exchanged. */
  double extValue1, extValue2;
  int extInt1;
  double extValue3;
  double extAngle;
  double extValue4;
  unsigned char extFlag;
  int extInt2;
  int ext1Kind; /* 0 for type 8. */
  double ext1[4];
  int ext2Kind;
  double ext2[4];
  int standard2;
  double lineDirection; /* Placed: of the dimension line, in [0, 2 pi). */
  int mainValueInt3;
  int dualValueInt2;
  double textOffset; /* Placed: of the value from the line. */
  double orientOffset;
  unsigned char valueOutside; /* Placed: the value does not fit between the extension lines. */
} SC5LinearDimension;

typedef struct SC5AView {
  char* name;
  unsigned char shown;
  double origin[3]; /* The frame of the view, in the document's coordinates. */
  double xAxis[3];
  double yAxis[3];
  double normal[3]; /* xAxis x yAxis. */
  int annotationCount;
  /* Null for an annotation that was left out by the visibility mode or could not be read. */
  SC5AEntity** annotations;
} SC5AView;

/* ZQM_AnnotationStandard: 1 ANSI or none named, 2 ASME, 4 ISO, 5 JIS, 6 ISO_3D, 7 JIS_3D,
 * 8 ISO_3D_DS, 9 ISO_DS, 10 JIS_3D_DS, 11 JIS_DS, 0 any other name. */
typedef struct SC5AData {
  int standard;
  char* name; /* The part or component. */
  char* path; /* The file of its bodies, when written. */
  int viewCount;
  SC5AView* views;
  char* setName;
} SC5AData;

/* The annotation set of a part or product. `data` lives only during the call: a host that keeps
 * it takes a copy. `transform` (16 doubles, by rows) places the part in its product. */
typedef void (*AnnotationInfoFn)(const SC5AData* data, const char* name, const double* transform);

QUILMORA_EXPORT void ZQM_SetAnnotationInfoFnPtr(AnnotationInfoFn callback);
/* A deep copy, freed by ZQM_FreeAnnotationData. Captures, projected views, reference frames and
 * weld symbols become null entries. Null for a null record or when memory runs out. */
QUILMORA_EXPORT SC5AData* ZQM_CopyAnnotationData(const SC5AData* data);
QUILMORA_EXPORT void ZQM_FreeAnnotationData(SC5AData* data);

/* ---- Properties and parameters ------------------------------------------------------------ */

enum ZQM_ParameterType {
  ZQM_PARAMETER_INTEGER = 0,
  ZQM_PARAMETER_REAL = 1,
  ZQM_PARAMETER_TEXT = 2,
  ZQM_PARAMETER_BOOLEAN = 3 /* 0 false, 1 true. */
};

typedef union ZQM_ParameterValue {
  int integer;
  double real;
  const char* text;
  unsigned char boolean;
} ZQM_ParameterValue;

/* A property or a knowledge parameter. A parameter's first value is its own, the others those
 * that it may take. */
typedef struct ZQM_Parameter {
  const char*
      name; /* "PartNumber"; a parameter with the sets that hold it: "Set\Params\Length.1" */
  int type; /* A ZQM_ParameterType. */
  int count;
  const ZQM_ParameterValue* values;
} ZQM_Parameter;

/* The records live only during the call. `path` is the part's or the component's document for
 * properties, and the output folder with the part's name for parameters. Neither is called for
 * a document without records. */
typedef void (*PartProdPropertyFn)(const char* path, int count, const ZQM_Parameter* records);
typedef void (*ParametersInfoFn)(const char* path, int count, const ZQM_Parameter* records);

QUILMORA_EXPORT void ZQM_SetPartProdPropertyFnPtr(PartProdPropertyFn callback);
QUILMORA_EXPORT void ZQM_SetParametersInfoFnPtr(ParametersInfoFn callback);

/* ---- Entity-selection tree ----------------------------------------------------------------- */

/* A host's tree of what was translated. Items are the host's own handles. */
typedef struct ZQM_SelectionTree {
  void* root;
  void* (*createItem)(void* root);
  void (*addChild)(void* item, void* child);
  void (*addSibling)(void* item, void* sibling);
  /* "Name", "Layer", "Color" or "Component". */
  void (*setProperty)(void* item, const char* name, const char* value);
  void (*addBody)(void* item, int bodyTag);
} ZQM_SelectionTree;

/* The record is copied, and serves every translation until ZQM_CleanESVar. */
QUILMORA_EXPORT void ZQM_SetESTree(const ZQM_SelectionTree* tree);
QUILMORA_EXPORT void ZQM_CleanESVar(void);

/* ---- Settings ------------------------------------------------------------------------------ */

QUILMORA_EXPORT void ZQM_SetInputOptions(ReaderInputOptions options);
QUILMORA_EXPORT void ZQM_SetTranslationOptions(ReaderTranslationOptions options);
QUILMORA_EXPORT void ZQM_SetOutputOptions(ReaderOutputOptions* options);
/* The representation that stands for each component of a product; "Default" unless set. */
QUILMORA_EXPORT void ZQM_SetProcessRepresenation(const char* name);
/* The folder of the message catalogue; the library's own unless set. */
QUILMORA_EXPORT void ZQM_SetErrorMessageFileDirectory(const char* folder);
/* The folder that holds "schema" and the CATIA V4 reader; the library's own unless set. */
QUILMORA_EXPORT void ZQM_SetInstallationFolder(const char* folder);
/* A ZQM_DocumentUse, ZQM_DOCUMENT_KEPT unless set. It holds for the documents that
   ZQM_StartCATIAV5Session opens after it; once-translated ones refuse a second translation. */
QUILMORA_EXPORT void ZQM_SetDocumentUse(int use);
/* Non-zero hands the CATIA V4 components of a product to the V4 reader. */
QUILMORA_EXPORT void SetMCCatTag(int flag);

/* ---- Translation --------------------------------------------------------------------------- */

/* ZQM_IS_PART, ZQM_IS_PRODUCT or a TVX_Result. */
QUILMORA_EXPORT int ZQM_ValidateInputFile(const char* path);
QUILMORA_EXPORT int ZQM_StartCATIAV5Session(void);
QUILMORA_EXPORT int ZQM_Translate(void);
QUILMORA_EXPORT void ZQM_StopCATIAV5Session(void);
/* A non-zero flag makes the running or next translation finish with what it has made. Returns 0,
 * or -1 when the flag is zero or a request was pending. May be called from a callback. */
QUILMORA_EXPORT int ZQM_CancelTranslation(int flag);
QUILMORA_EXPORT void ZQM_FreeEntityList(void);
QUILMORA_EXPORT void FreeWireframeInfoFnPtr(void);

/* ---- Queries ------------------------------------------------------------------------------- */

/* Writes the document's picture to `outputPath`, its extension replaced by ".jpeg". */
QUILMORA_EXPORT int ZQM_GetPreview(const char* documentPath, const char* outputPath);
QUILMORA_EXPORT int ZQM_GetVersion(const char* documentPath, char* text);

/* These ask the open document. The arrays live until their free function or the next query. */
QUILMORA_EXPORT int ZQM_GetFilters(int* count, char*** names, char*** definitions);
QUILMORA_EXPORT void ZQM_FreeFilters(void);
QUILMORA_EXPORT int ZQM_GetLayers(int* count, int** layers);
QUILMORA_EXPORT void ZQM_FreeLayers(void);
/* `visibility`: 1 counts shown groups, 2 hidden ones, any other value both. */
QUILMORA_EXPORT int ZQM_GetCATEntityCount(int* points, int* lines, int* curves, int* faces,
                                          int* solids, int* solidGroups, int* surfaceGroups,
                                          int visibility);

#ifdef __cplusplus
}
#endif
