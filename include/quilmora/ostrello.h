/* ostrello.h: the C interface of Ostrello, which writes transmit files as CATIA V5 documents.
 *
 * Set the options and callbacks, then call Translate. Whatever is set stays until it is set again,
 * and belongs to the process: one translation runs at a time. While it runs, only AbortTranslation
 * may be called, and SetFilter from within its callback. A kernel session that the host has
 * started is used and left as it was found. */
#pragma once

#include <quilmora/export.h>
#include <quilmora/interop.h>

/* Options */

typedef struct WriterInputOptions {
  char path[TVX_PATH_SIZE];
  int partCount; /* A record that names parts is ignored. */
  const int* parts;
} WriterInputOptions;

enum WriterProductFlag {
  WRITER_ONE_PART = 0,       /* An assembly is flattened into one .CATPart. */
  WRITER_KEEP_ASSEMBLY = 1,  /* An assembly becomes a .CATProduct, anything else a .CATPart. */
  WRITER_ALWAYS_PRODUCT = 2, /* Even a single body becomes the component of a .CATProduct. */
};

/* The releases that can be written, as the N of V5RN. The reader's ZQM_HIGHEST_RELEASE is the same.
 */
enum { WRITER_FIRST_RELEASE = 10, WRITER_LAST_RELEASE = 26 };
/* The index by which WriterOutputOptions names a release. */
#define WRITER_RELEASE_INDEX(release) ((release)-WRITER_FIRST_RELEASE)

typedef struct WriterOutputOptions {
  /* Its extension is replaced by ".CATPart" or ".CATProduct", unless it is that already. Components
   * are written beside it, under names that no file has yet unless SetExistingFiles says otherwise.
   */
  char path[TVX_PATH_SIZE];
  int productFlag;
  int releaseIndex; /* WRITER_RELEASE_INDEX of the release. */
} WriterOutputOptions;

/* What becomes of a component's document whose file exists already beside the output. */
enum WriterExistingFiles {
  WRITER_EXISTING_BESIDE = 0,   /* It is written under a name that no file has yet. */
  WRITER_EXISTING_REFUSED = 1,  /* The translation fails with TVX_OUTPUT_EXISTS. */
  WRITER_EXISTING_REPLACED = 2, /* It replaces the file; a link is replaced itself. */
};

/* 1 is on, anything else off. */
typedef struct TranslationSwitches {
  int solids;
  int sheets;
  int curves;
  int points;
  int attributes; /* Names, colours, layers and visibility. */
} TranslationSwitches;

enum { WIRE_RECORD_POINT = 0 };

/* Geometry that the host adds to a .CATPart. Only points are taken. */
typedef struct WireRecord {
  int unused;
  int kind;
  double x, y, z; /* Metres. */
} WireRecord;

QUILMORA_EXPORT void SetInputFile(const char* path);
QUILMORA_EXPORT void SetInputOptions(WriterInputOptions options);
QUILMORA_EXPORT void SetOutputFile(const char* path);
QUILMORA_EXPORT void SetOutputOptions(WriterOutputOptions options);
QUILMORA_EXPORT void SetTranslationOptions(TranslationSwitches switches);
/* A WriterExistingFiles; WRITER_EXISTING_BESIDE until it is set. */
QUILMORA_EXPORT void SetExistingFiles(int rule);
/* The records are copied, and serve one translation. With them the input file may be missing. */
QUILMORA_EXPORT void SetWiresBySturucture(int count, WireRecord** wires);
/* The folder of the message catalogue, if it is not the library's. */
QUILMORA_EXPORT void SetErrorMessageFileDirectory(const char* folder);

/* Callbacks; any may be null */

enum RefElementKind {
  REF_ELEMENT_POINT = 0,       /* At t1. */
  REF_ELEMENT_LINE = 1,        /* From t1 to t2. */
  REF_ELEMENT_AXIS_SYSTEM = 2, /* The axes t1, t2 and t3, at t4. */
  REF_ELEMENT_PLANE = 3        /* Spanned by t1 and t2, through t3. */
};

typedef struct RefElementRecord {
  int layer;            /* -1 for none. */
  int red, green, blue; /* -1 for none. */
  int visibility;       /* 1 shown, 0 hidden. */
  const char* name;
  int kind;
  double t1[3], t2[3], t3[3], t4[3]; /* Millimetres. */
} RefElementRecord;

typedef TranslationSummaryRow WriterSummaryRow;
typedef SummaryFn WriterSummaryFn;
typedef void (*EntityCountFn)(int total);
/* `partTag` is the kernel part that the document holds; 0 for the document of the whole file. */
typedef void (*FillPropertiesFn)(const char* documentPath, FilePropertiesRecord** record,
                                 int partTag);
typedef void (*FreePropertiesFn)(const char* documentPath, FilePropertiesRecord* record);
typedef void (*ReadRefElementFn)(int* count, RefElementRecord*** items);
typedef void (*FreeRefElementFn)(int count, RefElementRecord** items);
typedef void (*FilterCreationContextFn)(const char* documentPath);

QUILMORA_EXPORT void SetVerboseMessageFnPtr(VerboseMessageFn callback);
QUILMORA_EXPORT void SetStatusMessageFnPtr(StatusMessageFn callback);
QUILMORA_EXPORT void SetErrorMessageFnPtr(ErrorMessageFn callback);
QUILMORA_EXPORT void SetLogFileInfoFnPtr(LogFileInfoFn callback);
QUILMORA_EXPORT void SetLossFnPtr(LossFn callback);
/* What was changed on the way and is no loss, such as a name that a file could not take as it was.
 */
QUILMORA_EXPORT void SetNoteFnPtr(NoteFn callback);
/* Called at the end with the rows "Point", "Line", "Arc", "BCurve", "Solid Body", "Sheet Body". */
QUILMORA_EXPORT void SetSummaryFnPtr(SummaryFn callback);
/* Called once the input has been read. */
QUILMORA_EXPORT void SetEntityCountFnPtr(EntityCountFn callback);
/* These are called as each document is opened, if both of a pair are set. The second of the pair
 * gets back what the first gave. */
QUILMORA_EXPORT void SetFillPropertiesFnPtr(FillPropertiesFn callback);
QUILMORA_EXPORT void SetFreePropertiesFnPtr(FreePropertiesFn callback);
QUILMORA_EXPORT void SetReadRefElementFnPtrs(ReadRefElementFn read, FreeRefElementFn release);
/* Called as each .CATPart is about to be closed. */
QUILMORA_EXPORT void SetFilterCreationContextFnPtr(FilterCreationContextFn callback);

/* Running */

/* Without translating: 1 if the file holds an assembly, 0 if not, or a TVX_Result. `libraryFolder`
 * holds the folder "schema". */
QUILMORA_EXPORT int ValidateInputFile(const char* path, const char* libraryFolder);

/* Returns a TVX_Result. Unless that is TVX_OK, nothing was written. */
QUILMORA_EXPORT int Translate(void);
QUILMORA_EXPORT int TVX_Translate(void);

/* While the low byte of `flag` is not 0, translations stop at their next entity and save what they
 * have. May be called from any thread. */
QUILMORA_EXPORT void AbortTranslation(int flag);

/* Adds a layer filter to the document of the filter callback. 1 if it did, otherwise 0. */
QUILMORA_EXPORT int SetFilter(const char* filterName, int layerCount, const int* layers,
                              int visible);

/* These do nothing. */
QUILMORA_EXPORT void ExportESTreeToFile(void);
QUILMORA_EXPORT void SetPSKernelHandle(void);
QUILMORA_EXPORT void SetProcessOptions(void);
