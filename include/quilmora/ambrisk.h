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
QUILMORA_EXPORT void SetVerboseMessageFnPtr(VerboseMessageFn callback);
QUILMORA_EXPORT void SetStatusMessageFnPtr(StatusMessageFn callback);
QUILMORA_EXPORT void SetErrorMessageFnPtr(ErrorMessageFn callback);
QUILMORA_EXPORT void SetLogFileInfoFnPtr(LogFileInfoFn callback);
QUILMORA_EXPORT void ZQM_SetLossFnPtr(LossFn callback);
QUILMORA_EXPORT void ZQM_SetNoteFnPtr(NoteFn callback);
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
