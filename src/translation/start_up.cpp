// start_up.cpp: the translators' common start.
#include "translation/start_up.h"

#include <quilmora/interop.h>

namespace quilmora::translation {

int StartTranslation(const StartUp& start, MessageCatalogue& catalogue, KernelSession& session) {
  if (!catalogue.LoadFromFolder(start.catalogueFolder, start.productCode))
    return TVX_NO_MESSAGE_CATALOGUE;
  for (const std::function<int()>* check :
       {&start.checkInput, &start.checkOutput, &start.checkOptions})
    if (*check)
      if (const int code = (*check)()) return code;
  if (const int code = SetSchemaEnvironment(start.installationFolder)) return code;
  if (start.hostHoldsSession)
    return KernelSession::NeedsOwnKernelSession() ? TVX_KERNEL_NOT_STARTED : TVX_OK;
  return session.StartKernelSession() ? TVX_OK : TVX_KERNEL_NOT_STARTED;
}

}  // namespace quilmora::translation
