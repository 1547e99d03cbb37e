// work_files.h: where the translators put the files that they name themselves.
#pragma once
#include <optional>
#include <string>

#include "os/paths.h"

namespace quilmora::translation {

// The first writable folder of TMP, TEMP and APPDATA/MORVELTX/Quilmora.
std::optional<os::Path> GetWorkFolder();

// A new random GUID in braces, for a file whose own name cannot be used.
std::string MakeIdentifierText();

// `path`, or the first of "stem_1.ext", "stem_2.ext"... that does not exist.
os::Path MakeUniqueFileName(const os::Path& path);

// As MakeUniqueFileName, but also creates the file, empty and exclusively, so that nobody who
// shares the folder can take the name or put a link there. Empty if it cannot be created.
std::optional<os::Path> CreateUniqueFile(const os::Path& path);

// TVX_OK, TVX_INPUT_NOT_FOUND or TVX_INPUT_NOT_READABLE.
int CheckInputFile(const os::Path& file);

}  // namespace quilmora::translation
