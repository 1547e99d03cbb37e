// host.h: all that the host has told the library, which lasts from one translation to the next.
#pragma once
#include <quilmora/ostrello.h>

#include <atomic>
#include <string>
#include <unordered_set>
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
  // The documents that this process's translations kept: a later one of a batch numbers its
  // components beside them, whatever existingFiles says of the files of other runs.
  std::unordered_set<std::string> kept;
  TranslationSwitches switches{};
  std::vector<Vec3> wirePoints;  // Metres.

  translation::Messenger messenger;
  EntityCountFn entityCount = nullptr;
  DocumentCallbacks documentCallbacks;

  bool isInFilterContext = false;
  std::atomic<bool> isAborted = false;
};

}  // namespace quilmora::writer
