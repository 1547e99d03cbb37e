// document_names.h: the names that the reader encodes in faces and curves, and the free name of
// a log that an import names itself.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "host/application.h"
#include "os/paths.h"

namespace quilmora::addin_v5 {

// What the tag of a face or curve name says: "QNR:V0|T128-Name".
struct BodyNameTag {
  double transparency = 0;  // 0 to 1; 0 when the tag gives none.
  bool hidden = false;
  bool hasHiddenToken = false;
  std::string name;  // After the last '-'; empty when there is none.
};
BodyNameTag ParseBodyNameTag(std::string_view text);

// `path`, or the first of "stem-1.ext", "stem-2.ext"... that nobody has taken. The name is taken
// by creating the file, empty and exclusively, so that a run beside this one writing into the
// same folder cannot take it too; saving replaces it. Empty if no file can be created there.
std::optional<os::Path> ReserveUniqueFileName(const os::Path& path);

// '@' cannot stand in a document name of the host.
std::string ReplaceAtSigns(std::string_view name, bool* replaced = nullptr);

// Closes a document that the run made: by its path, or by its title when it has no path and no
// other open document shares that title. Otherwise it stays open, since the host closes by name
// and the first document of that name may be the user's.
bool CloseOwnDocument(host::SldWorks& sw, const host::ModelDoc& document);

}  // namespace quilmora::addin_v5
