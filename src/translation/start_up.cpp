// start_up.cpp: the translators' common start.
#include "translation/start_up.h"

#include <quilmora/interop.h>

namespace quilmora::translation {

namespace {

// Runs the checks in the order given and stops at the first code that is not 0; a function that
// was not set is skipped.
int RunChecks(std::initializer_list<const std::function<int()>*> checks) {
  for (const std::function<int()>* check : checks)
    if (*check)
      if (const int code = (*check)()) return code;
  return TVX_OK;
}

}  // namespace

// The order of the steps decides which code is returned when several would fail. With
// `checksOutputFirst`, a bad output or option is reported ahead of a missing catalogue, and the
// input is checked after the schema environment is set rather than before.
int StartTranslation(const StartUp& start, MessageCatalogue& catalogue, KernelSession& session) {
  if (start.checksOutputFirst)
    if (const int code = RunChecks({&start.checkOutput, &start.checkOptions})) return code;
  if (!catalogue.LoadFromFolder(start.catalogueFolder, start.productCode))
    return TVX_NO_MESSAGE_CATALOGUE;
  if (start.checksOutputFirst) {
    if (const int code = SetSchemaEnvironment(start.installationFolder)) return code;
    if (const int code = RunChecks({&start.checkInput})) return code;
  } else {
    if (const int code = RunChecks({&start.checkInput, &start.checkOutput, &start.checkOptions}))
      return code;
    if (const int code = SetSchemaEnvironment(start.installationFolder)) return code;
  }
  // The host's session is only tested here; `session` is left unstarted.
  if (start.hostHoldsSession)
    return KernelSession::NeedsOwnKernelSession() ? TVX_KERNEL_NOT_STARTED : TVX_OK;
  return session.StartKernelSession() ? TVX_OK : TVX_KERNEL_NOT_STARTED;
}

}  // namespace quilmora::translation
