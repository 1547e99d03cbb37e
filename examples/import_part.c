/* import_part.c: `import_part PART.CATPart OUTPUT.x_t`, through the C interface of Ambrisk. */
#include <quilmora/ambrisk.h>
#include <stdio.h>
#include <string.h>

/* Imports one part into a transmit file, setting the options and the loss callback before the
   session starts, and the output once it runs. */
static void OnLoss(int entity, const char* text) { fprintf(stderr, "%d: %s\n", entity, text); }

int main(int argc, char** argv) {
  /* The strcpy calls below check no length; >= leaves room for the terminating zero. */
  if (argc != 3 || strlen(argv[1]) >= TVX_PATH_SIZE || strlen(argv[2]) >= TVX_PATH_SIZE) return 2;
  ReaderInputOptions input = {0};
  ReaderOutputOptions output = {.mode = ZQM_WRITE_FILE};
  ReaderTranslationOptions options = {.bodyMode = ZQM_SEW_FACES};
  options.solids = options.surfaces = options.colours = 1;
  options.simplifyGeometry = options.fixEdges = options.shareGeometry = 1;
  strcpy(input.inputPath, argv[1]);
  strcpy(output.outputPath, argv[2]);

  ZQM_SetInputOptions(input);
  ZQM_SetTranslationOptions(options);
  ZQM_SetLossFnPtr(OnLoss);
  int result = ZQM_StartCATIAV5Session();
  /* The session is stopped only if it started, and whether or not the translation succeeded. */
  if (result == TVX_OK) {
    ZQM_SetOutputOptions(&output);
    result = ZQM_Translate();
    ZQM_StopCATIAV5Session();
  }
  if (result != TVX_OK) fprintf(stderr, "failed with code %d\n", result);
  return result != TVX_OK;
}
