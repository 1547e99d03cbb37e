// v4_exports.h: the functions of the V4 add-in library that the V5 add-in hands V4 files to,
// found by these names. Texts are UTF-8; `sw` is the host's quilmora::host::SldWorks.
#pragma once

extern "C" {
// Prepares an import of the V4 file at `path`; 0 when ready, -1 otherwise (the library has told
// the user why).
using LoadCatiaFileFunction = int(const char* path, void* sw, int featureMode);
// The value of P_SCHEMA that the host had, for the library to put back after its runs.
using SetSWSchemaFunction = void(const char* value);
// Saves the active document as a temporary transmit file for a V4 export to `path` (the path,
// a blank and one letter). `name` receives the target's file name without folder and ".model"
// (at most `nameSize` bytes with the zero), `kind` 0 for a part and 1 for an assembly. 0 on
// success.
using SaveAsCBFunction = int(const char* path, void* sw, char* name, int nameSize, int* kind);
// Removes the temporary transmit file of SaveAsCB, if any.
using RePaFiFunction = void();
}

namespace quilmora::host {
inline constexpr const char* kLoadCatiaFileFunction = "LoadCatiaFile";
inline constexpr const char* kSetSWSchemaFunction = "SetSWSchema";
inline constexpr const char* kSaveAsCBFunction = "SaveAsCB";
inline constexpr const char* kRePaFiFunction = "RePaFi";
}  // namespace quilmora::host
