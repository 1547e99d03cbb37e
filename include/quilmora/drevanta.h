/* drevanta.h: the C interface of Drevanta, the add-in library that exports host documents to
 * CATIA V4 through Fennick, and reads V4 files for an import through Fennick's reading code.
 *
 * `sw` is the host application (a quilmora::host::SldWorks). Texts are UTF-8. Drevanta tells the
 * user through the host's messages and writes its own log. One run at a time in a process. */
#pragma once

#include <quilmora/export.h>

/* The option strings of an export, by position. A single export has 11, a batch 10: a batch has
 * no comment, and from there on its entries move up one. */
enum DrevantaOption {
  DREVANTA_FILE_KIND = 0,   /* "0" model file, "1" export file. */
  DREVANTA_ENCODING = 1,    /* Model file: "1" ASCII-DS, else ISO 8859-1; export file: the
                               platform "0", "1" or "2". */
  DREVANTA_MAKE_SOLIDS = 2, /* "1" solids, "0" volumes. */
  DREVANTA_SKETCHES = 3,    /* "1" transfers sketches. */
  DREVANTA_TITLE = 4,       /* The model's title; blank for the output's name. */
  DREVANTA_MODEL_SIZE = 5,  /* Millimetres: "10000", "5000" or "2000". */
  DREVANTA_ENTITIES = 6,    /* "all", or kinds joined by commas: 1 solids, 2 sheets, 3
                               wireframe, 4 points. */
  DREVANTA_COMMENT = 7,     /* Single; in a batch the number of documents. */
  DREVANTA_OUTPUT = 8,      /* Single, without its extension; in a batch the log. */
  DREVANTA_LOG = 9,         /* Single; in a batch the colour switch. */
  DREVANTA_COLOURS = 10,    /* Single: "1" takes colours, names and layers. */
  DREVANTA_SINGLE_OPTION_COUNT = 11,
  DREVANTA_BATCH_OPTION_COUNT = 10
};

enum {
  DREVANTA_UNAVAILABLE = -1 /* What the V4 import answers: its reader is not part of Quilmora. */
};

/* Exports the active document to CATIA V4; `flatten` is 1 for an assembly made one model (every
 * assembly is, here). Returns a TVX_Result. */
QUILMORA_EXPORT int tropt(void* sw, const char* const* options, int flatten);
/* Exports each input document to its output. Returns how many were written, or a negative code
 * when none could be tried. */
QUILMORA_EXPORT int BatchMenuItemSwToCatCB(void* sw, const char* const* options,
                                           const char* const* inputs, const char* const* outputs,
                                           int count);
/* Hears each loss of an export, with the path of the document that it is of, as the log says it;
 * null hears none. */
typedef void (*DrevantaLossFn)(const char* input, const char* text);
QUILMORA_EXPORT void SetDrevantaLossFn(DrevantaLossFn loss);
/* The schema folder of the kernel; null is ignored. */
QUILMORA_EXPORT void SetSWSchema(const char* folder);

/* The V4 Save-As: saves the active document as a transmit file of Drevanta's own, writes the
 * target's name without folder and ".model" into `name`, and sets `kind` to 0 for a part, 1 for an
 * assembly. 0, or -1 for no document, a drawing, or a failed save. */
QUILMORA_EXPORT int SaveAsCB(const char* target, void* sw, char* name, int nameSize, int* kind);
/* Removes the transmit file of SaveAsCB. */
QUILMORA_EXPORT void RePaFi(void);

/* ---- The V4 import ------------------------------------------------------------------------
 * The files are read here; translating their models needs the outside CATIA V4 reader, which is
 * not part of Quilmora, so no translation entry is exported. Session files, whose models only
 * that reader resolves, are refused. */

enum { DREVANTA_TITLE_SIZE = 81, DREVANTA_LAYER_COUNT = 256, DREVANTA_ELEMENT_TYPE_COUNT = 36 };

/* Keeps `sw` for an import of `path`: 0 when ready, DREVANTA_UNAVAILABLE after telling the user
 * why not (a session file). */
QUILMORA_EXPORT int LoadCatiaFile(const char* path, void* sw, int featureMode);
/* The file's kind (1 a model file, 2 an export file, 0 neither) and its model count, which is also
 * returned; for neither, the reading code's negative code. DREVANTA_UNAVAILABLE, with both left
 * as they were, when the file cannot be asked about here (a session file). */
QUILMORA_EXPORT int ckfile(const char* path, int* kind, int* count);
/* Up to `*count` model titles, without trailing blanks; `*count` becomes the number copied. 0, or
 * a negative code. */
QUILMORA_EXPORT int gtmotitle(const char* path, int* count, char (*titles)[DREVANTA_TITLE_SIZE]);
/* For the `model`th model (from 1): 1 in layers[i] for each layer in use, in elementTypes[t] for
 * each element type present, else 0. `possible` becomes -1: whether the features can be mapped is
 * the outside reader's answer. 0, or a negative code. */
QUILMORA_EXPORT int gtlyif(const char* path, int model, int layers[DREVANTA_LAYER_COUNT],
                           int elementTypes[DREVANTA_ELEMENT_TYPE_COUNT], int* possible);
