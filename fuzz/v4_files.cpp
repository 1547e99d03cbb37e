// v4_files.cpp: the checks that decide whether an existing V4 file may be replaced or added to,
// and the reading of a model's layers and element types.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "writer-v4/files/reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::v4;
  const quilmora::ByteView file(data, size);
  std::ignore = V4_CheckModelFile(file);
  ModelContent content;
  std::ignore = V4_ReadModelContent(file.subspan(std::min<std::size_t>(size, 240)), content);
  ExportDirectory directory;
  if (V4_OpenExportFile(file, directory) == Code::kOk) {
    std::ignore = directory.V4_GetExportModelTitles();
    for (const ExportEntry& entry : directory.entries)
      std::ignore = V4_ReadModelContent(file.subspan(entry.position, entry.size), content);
  }
  std::ignore = V4_CheckExportFile(file, directory);
  return 0;
}
