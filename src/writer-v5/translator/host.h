// host.h: all that the host has told the library, which lasts from one translation to the next.
#pragma once
#include <quilmora/ostrello.h>

#include <atomic>
#include <vector>

#include "common/vec.h"
#include "translation/messenger.h"

namespace quilmora::writer {

// Any of them may be null.
struct DocumentCallbacks {
  FillPropertiesFn fillProperties = nullptr;
  FreePropertiesFn freeProperties = nullptr;
  ReadRefElementFn readRefElements = nullptr;
  FreeRefElementFn freeRefElements = nullptr;
  FilterCreationContextFn createFilters = nullptr;
};

struct Host {
  os::Path inputPath, outputPath, catalogueFolder;
  int productFlag = WRITER_ONE_PART;
  int releaseIndex = 0;
  int existingFiles = WRITER_EXISTING_BESIDE;
  TranslationSwitches switches{};
  std::vector<Vec3> wirePoints;  // Metres.

  translation::Messenger messenger;
  EntityCountFn entityCount = nullptr;
  DocumentCallbacks documentCallbacks;

  bool isInFilterContext = false;
  std::atomic<bool> isAborted = false;
};

}  // namespace quilmora::writer
