/* interop.h: the callbacks, records and result codes that the translator libraries share.
 *
 * Texts are UTF-8 and zero-terminated. A text handed to a callback lives only during the call.
 * Every callback runs on the thread that called into the library. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Size of every path field, with its terminating zero. A longer path is refused, never cut. */
enum { TVX_PATH_SIZE = 260 };

/* Why a call failed. 0 is success. */
enum TVX_Result {
  TVX_OK = 0,
  TVX_FAILED = -1,
  TVX_INPUT_NOT_FOUND = -3001,
  TVX_INPUT_NOT_READABLE = -3002,
  TVX_INPUT_NOT_SUPPORTED = -3003,
  TVX_BAD_OUTPUT_PATH = -3006,
  TVX_OUTPUT_NOT_WRITTEN = -3007,
  TVX_NO_MESSAGE_CATALOGUE = -3009,
  TVX_NO_SCHEMA_FOLDER = -3010,
  TVX_DOCUMENT_NOT_WRITTEN = -3012,
  TVX_KERNEL_NOT_STARTED = -3013,
  TVX_RELEASE_NOT_SUPPORTED = -3014,
  TVX_NOTHING_TO_TRANSLATE = -3015,
  TVX_EMPTY_PRODUCT = -3016,
  TVX_NO_DOCUMENT_MANAGER = -3020,
  TVX_EXCEPTION = -3021,
  TVX_KERNEL_NOT_STOPPED = -3022,
  TVX_OUTPUT_EXISTS = -3023, /* A file that the translation was told not to replace exists. */
  TVX_NULL_ARGUMENT = -5001
};

/* How many entities of one kind a translation met, and what became of them. */
typedef struct TranslationSummaryRow {
  const char* label; /* At most 19 characters. */
  int found;
  int translated;
  int failed;
} TranslationSummaryRow;

/* Every kind above the string is a real number with a magnitude. */
enum FilePropertyKind {
  FILE_PROPERTY_INTEGER = 0,
  FILE_PROPERTY_REAL = 1,
  FILE_PROPERTY_BOOLEAN = 2,
  FILE_PROPERTY_STRING = 3
};

typedef struct FilePropertyParameter {
  const char* name;
  int kind;
  union {
    int integer;
    double real;
    unsigned char boolean;
    const char* text;
  } value;
} FilePropertyParameter;

/* The properties of a document. Any text may be null. */
typedef struct FilePropertiesRecord {
  const char* definition;
  const char* description;
  const char* nomenclature;
  const char* revision;
  int source; /* 1 made, 2 bought, otherwise unknown. */
  int parameterCount;
  FilePropertyParameter* parameters;
} FilePropertiesRecord;

typedef void (*VerboseMessageFn)(const char* text);
/* `done` and `total` are 0 where no count applies. An empty text ends the display. */
typedef void (*StatusMessageFn)(const char* text, int done, int total);
typedef void (*ErrorMessageFn)(const char* text);
/* One row of the log. `entity` numbers what the row is about; 0 or -1 when it is general. */
typedef void (*LogFileInfoFn)(int entity, const char* text);
/* Repeats those rows of the log that say the result lacks or degrades something of the input. */
typedef void (*LossFn)(int entity, const char* text);
typedef void (*SummaryFn)(int rowCount, const TranslationSummaryRow* rows);
/* Says what the options left out on purpose, such as hidden bodies: information, not a loss. */
typedef void (*NoteFn)(const char* text);

#ifdef __cplusplus
}
#endif
