// host_settings.h: all that the host has told the library. It lasts from one document to the next.
#pragma once
#include <quilmora/ambrisk.h>

#include <atomic>

#include "reader-v5/reader_settings.h"
#include "reader-v5/report/reference_geometry.h"
#include "translation/messenger.h"

namespace quilmora::reader {

struct MeshCallbacks {
  MeshBodyOpenFn open = nullptr;
  MeshTriangleFn triangle = nullptr;
  MeshBodyCloseFn close = nullptr;
};

struct Host {
  std::string inputPath;
  ReaderSettings settings = SettingsOf({});
  ReaderOutputOptions* output = nullptr;
  std::string representation = "Default";
  bool translateV4 = false;
  int documentUse = ZQM_DOCUMENT_KEPT;  // For the documents opened from now on.
  os::Path catalogueFolder;             // Empty for the library's own.
  os::Path installationFolder = os::InstallationFolder();

  translation::Messenger messenger;
  LogTranslationEventFn eventCallback = nullptr;
  WireframeInfoFn wireframeCallback = nullptr;
  AssemblyInfoFn assemblyCallback = nullptr;
  AnnotationInfoFn annotationCallback = nullptr;
  ReferenceCallbacks referenceCallbacks;
  PartProdPropertyFn propertyCallback = nullptr;
  ParametersInfoFn parametersCallback = nullptr;
  MeshCallbacks meshCallbacks;
  std::optional<ZQM_SelectionTree> selectionTree;

  // Atomic, so that another thread or a signal handler can stop a translation.
  std::atomic<bool> isCancelled = false;
  std::atomic<bool> isCancelPending = false;

  bool IsFileOutput() const { return output->mode == ZQM_WRITE_FILE; }
  bool IsBinaryOutput() const { return output->binary == 1; }
};

}  // namespace quilmora::reader
