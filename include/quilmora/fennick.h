/* fennick.h: the C interface of Fennick, which writes a transmit file as a CATIA V4 model or
 * export file.
 *
 * One translation runs at a time in a process. A host passes the three option records and any
 * callbacks, then calls WRZ_Translate. Options and callbacks keep their values from one
 * translation to the next. An assembly is flattened: every instance becomes geometry of its own. */
#pragma once

#include <quilmora/export.h>
#include <quilmora/interop.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results beside those of TVX_Result. Other codes from -98999 to -85000 come from the V4 layers;
 * every failure also reaches the error callback as a sentence. */
enum {
  WRZ_NO_SUCH_FILE = -90001,
  WRZ_NOT_AN_EXPORT_FILE = -90012,
  WRZ_TITLE_IN_USE = -90213,
  WRZ_FORMAT_NOT_WRITABLE = -90215, /* The file to append to is of a platform that is only read. */
  WRZ_BAD_TITLE = -95323,
  WRZ_MODEL_TOO_LARGE = -95700 /* It overflows the counts or positions of the format. */
};

enum { WRZ_TITLE_SIZE = 81, WRZ_COMMENT_SIZE = 1024 };
enum { WRZ_LAYER_COUNT = 256, WRZ_ELEMENT_TYPE_COUNT = 36 };

/* ---- Options ------------------------------------------------------------------------------- */

typedef struct V4InputOptions {
  char inputPath[TVX_PATH_SIZE]; /* A transmit file, text or binary. */
} V4InputOptions;

/* The values of these three are those of the export dialog's option strings. */
enum WRZ_FileKind { WRZ_MODEL_FILE = 0, WRZ_EXPORT_FILE = 1 };
enum WRZ_CodePage { WRZ_ISO_8859_1 = 0, WRZ_ASCII_DS = 1 };
enum WRZ_Platform {
  WRZ_UNIX_IBM850 = 0,
  WRZ_IBM_MAINFRAME = 1, /* EBCDIC text and hexadecimal reals. */
  WRZ_UNIX_ISO_8859_1 = 2
};

/* Start from a record of zeros. */
typedef struct V4OutputOptions {
  char outputPath[TVX_PATH_SIZE]; /* Exactly this file is written. */
  int fileKind;
  int encoding; /* A WRZ_CodePage for a model file, a WRZ_Platform for an export file. */
  int append;   /* 1 adds the model to an export file that exists, in that file's encoding. */
  char title[WRZ_TITLE_SIZE];     /* Blank for the output's name without its extension. */
  char comment[WRZ_COMMENT_SIZE]; /* May be empty. */
} V4OutputOptions;

/* A switch is on when it is exactly 1. Until this is set, all are on. */
typedef struct V4TranslationOptions {
  int solids;
  int sheets;
  int wireframe;
  int points;
  int colours;      /* With names, layers and hidden bodies. */
  int makeSolids;   /* Otherwise a solid body becomes only a volume. */
  double modelSize; /* Millimetres; the model's tolerances scale with it. 0 means 10000. */
} V4TranslationOptions;

QUILMORA_EXPORT void WRZ_SetInputOptions(V4InputOptions options);
QUILMORA_EXPORT void WRZ_SetOutputOptions(V4OutputOptions options);
QUILMORA_EXPORT void WRZ_SetTranslationOptions(V4TranslationOptions options);

/* ---- Callbacks ----------------------------------------------------------------------------- */

/* Until they are set, nothing is said. Null silences a callback again. */
QUILMORA_EXPORT void WRZ_SetVerboseMessageFnPtr(VerboseMessageFn callback);
QUILMORA_EXPORT void WRZ_SetStatusMessageFnPtr(StatusMessageFn callback);
QUILMORA_EXPORT void WRZ_SetErrorMessageFnPtr(ErrorMessageFn callback);
QUILMORA_EXPORT void WRZ_SetLogFileInfoFnPtr(LogFileInfoFn callback);
QUILMORA_EXPORT void WRZ_SetLossFnPtr(LossFn callback);
/* What a V4 model has no place for, such as a document's properties: said, but no loss. */
QUILMORA_EXPORT void WRZ_SetNoteFnPtr(NoteFn callback);
/* Called once per translation, with a row each for points, curves, sheets and solids. */
QUILMORA_EXPORT void WRZ_SetSummaryFnPtr(SummaryFn callback);

/* ---- Translating --------------------------------------------------------------------------- */

/* TVX_OK once the file is written, even if something was lost. A failure writes nothing. */
QUILMORA_EXPORT int WRZ_Translate(void);
/* Sets the three records, then translates. */
QUILMORA_EXPORT int yoltane(V4InputOptions input, V4OutputOptions output,
                            V4TranslationOptions options);

/* ---- Existing V4 files --------------------------------------------------------------------- */

/* 0 for a whole model file, otherwise a negative code. */
QUILMORA_EXPORT int V4_CheckModelFile(const char* path);
/* 0 for a whole export file that holds a model, otherwise a negative code. */
QUILMORA_EXPORT int V4_CheckExportFile(const char* path);

/* Counts the models of an export file, or the one of a model file, and copies the first `capacity`
 * titles without their trailing blanks. A negative code if the file is neither. */
QUILMORA_EXPORT int WRZ_GetModelTitles(const char* path, char (*titles)[WRZ_TITLE_SIZE],
                                       int capacity);

/* For the `model`th model of an export file (from 1), or the one of a model file: 1 in layers[i]
 * for each layer that an element is on, and in types[t] for each element type t below 36 that
 * occurs, else 0. 0, or a negative code if the file or the model cannot be read. */
QUILMORA_EXPORT int WRZ_GetModelContent(const char* path, int model, int layers[WRZ_LAYER_COUNT],
                                        int types[WRZ_ELEMENT_TYPE_COUNT]);

#ifdef __cplusplus
}
#endif
