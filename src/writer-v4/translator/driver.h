// driver.h: one translation, from the host's options to the file.
#pragma once
#include <quilmora/fennick.h>

#include "translation/messenger.h"

namespace quilmora::v4 {

struct Host {
  V4InputOptions input{};
  V4OutputOptions output{};
  V4TranslationOptions options{1, 1, 1, 1, 1, 1, 0};
  translation::Messenger messenger;
};

// A TVX_Result, or a code of the V4 layers.
int RunTranslation(Host& host);

}  // namespace quilmora::v4
