/* all_libraries.c: one program linked to all four libraries, as `pkg-config --libs quilmora` links
 * them. It imports a part, then exports the transmit file to CATIA V5 and to CATIA V4, so each
 * library must answer to its own names: all_libraries PART.CATPart OUT.x_t OUT.CATPart OUT.model */
#include <quilmora/ambrisk.h>
#include <quilmora/fennick.h>
#include <quilmora/kernel.h>
#include <quilmora/ostrello.h>
#include <stdio.h>
#include <string.h>

static int Import(const char* part, const char* transmit) {
  ReaderInputOptions input = {0};
  ReaderOutputOptions output = {.mode = ZQM_WRITE_FILE};
  ReaderTranslationOptions options = {.bodyMode = ZQM_SEW_FACES};
  options.solids = options.surfaces = options.colours = 1;
  strcpy(input.inputPath, part);
  strcpy(output.outputPath, transmit);
  ZQM_SetInputOptions(input);
  ZQM_SetTranslationOptions(options);
  int result = ZQM_StartCATIAV5Session();
  if (result == TVX_OK) {
    ZQM_SetOutputOptions(&output);
    result = ZQM_Translate();
    ZQM_StopCATIAV5Session();
  }
  return result;
}

static int ExportV5(const char* transmit, const char* document) {
  WriterOutputOptions output = {.productFlag = WRITER_KEEP_ASSEMBLY,
                                .releaseIndex = WRITER_RELEASE_INDEX(21)};
  TranslationSwitches switches = {1, 1, 1, 1, 1};
  strcpy(output.path, document);
  SetInputFile(transmit);
  SetOutputOptions(output);
  SetTranslationOptions(switches);
  return TVX_Translate();
}

static int ExportV4(const char* transmit, const char* model) {
  V4InputOptions input = {{0}};
  V4OutputOptions output = {{0}};
  V4TranslationOptions options = {1, 1, 1, 1, 1, 1, 0};
  strcpy(input.inputPath, transmit);
  strcpy(output.outputPath, model);
  output.fileKind = WRZ_MODEL_FILE;
  WRZ_SetSummaryFnPtr(NULL);
  return yoltane(input, output, options);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (strlen(argv[i]) >= TVX_PATH_SIZE) return 2;
  if (argc != 5) return 2;
  /* The kernel's own interface is there too; the translators start sessions of their own. */
  if (PK_SESSION_start() != PK_ERROR_no_errors || PK_SESSION_stop() != PK_ERROR_no_errors) {
    fprintf(stderr, "the kernel did not start\n");
    return 1;
  }
  const int results[] = {Import(argv[1], argv[2]), ExportV5(argv[2], argv[3]),
                         ExportV4(argv[2], argv[4])};
  const char* steps[] = {"import", "V5 export", "V4 export"};
  int failed = 0;
  for (int i = 0; i < 3; ++i) {
    if (results[i] != TVX_OK) {
      fprintf(stderr, "%s failed with code %d\n", steps[i], results[i]);
      failed = 1;
    }
  }
  return failed;
}
