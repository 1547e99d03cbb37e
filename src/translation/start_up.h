// start_up.h: what every translator does before it reads its input, in one order, so that the
// same fault gives the same code from each.
#pragma once
#include <functional>

#include "os/paths.h"
#include "translation/kernel_session.h"
#include "translation/message_catalogue.h"

namespace quilmora::translation {

struct StartUp {
  int productCode = 0;       // Whose messages to load.
  os::Path catalogueFolder;  // Empty for the library's own.
  // Each gives TVX_OK or the code to stop with; a check left empty passes.
  std::function<int()> checkInput, checkOutput, checkOptions;
  os::Path installationFolder;  // Holds the schema.
  bool hostHoldsSession = false;
  // The reader checks its output and options before it reads the catalogue, and its input after
  // it has named the schema; the writers load the catalogue first and check in the order above.
  bool checksOutputFirst = false;
};

// Loads the catalogue, runs the checks, names the schema and starts `session` (or, where the host
// holds one, makes sure it runs), in the order that `checksOutputFirst` chooses. TVX_OK, or the
// code of the first step that failed.
[[nodiscard]] int StartTranslation(const StartUp& start, MessageCatalogue& catalogue,
                                   KernelSession& session);

}  // namespace quilmora::translation
