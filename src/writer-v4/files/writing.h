// writing.h: model files and export files. A failure throws, and leaves an older file as it was.
#pragma once
#include "os/paths.h"
#include "writer-v4/files/cards.h"
#include "writer-v4/store/model.h"

namespace quilmora::v4 {

// A model file is always IEEE: `codePage` is kIbm850 or kIso8859.
void V4_WriteModelFileAs(const Model& model, const os::Path& path, std::string_view title,
                         Format codePage);
// Into "TITLE.model" in the folder.
void V4_WriteModelFile(const Model& model, std::string_view title, Format codePage,
                       const os::Path& folder);

// None of them replaces a file that is not an export file.
enum class ExportMode { kCreate, kReplace, kAppend, kAppendOrCreate };

// A model that is appended takes the format of the file.
void V4_WriteExportFile(const Model& model, const os::Path& path, std::string_view title,
                        ExportMode mode, Format format);

}  // namespace quilmora::v4
