// document_names.cpp: reads name tags, and finds free document names.
#include "addin-v5/import/document_names.h"

#include <charconv>

#include "common/text.h"
#include "os/files.h"

namespace quilmora::addin_v5 {

// Decodes name tags, claims free file names and closes documents by name. The functions share no
// state; a tag's missing parts keep their defaults, and a failed claim or close gives an empty
// optional or false.
BodyNameTag ParseBodyNameTag(std::string_view text) {
  BodyNameTag tag;
  // Taken before the marker is sought, so text without a marker still gives a name; "A-B-C" gives
  // "C".
  if (const std::size_t dash = text.rfind('-'); dash != std::string_view::npos)
    tag.name = text.substr(dash + 1);
  const std::size_t start = text.find("QNR:");
  if (start == std::string_view::npos) return tag;
  const std::string_view tokens = text.substr(start + 4);
  for (std::string_view token : Split(tokens, '|')) {
    if (token.size() >= 2 && token[0] == 'V') {
      tag.hidden = token[1] == '0';
      tag.hasHiddenToken = true;
    } else if (token.size() >= 2 && token[0] == 'T') {
      int number = 0;
      const auto [end, error] =
          std::from_chars(token.data() + 1, token.data() + token.size(), number);
      // Parsing stops at the first non-digit, so "T128-Name" gives 128 / 255, about 0.5; 0, 256 or
      // an overflow changes nothing.
      if (error == std::errc{} && number > 0 && number < 256) tag.transparency = number / 255.0;
    }
  }
  return tag;
}

std::optional<os::Path> ReserveUniqueFileName(const os::Path& path) {
  const std::string extension = path.extension().native();
  const os::Path stem = os::Path(path).replace_extension();
  for (int number = 0;; ++number) {
    const os::Path candidate =
        number == 0 ? path : os::Path(stem.native() + "-" + std::to_string(number) + extension);
    const std::error_code error = os::CreateNewFile(candidate);
    if (!error) return candidate;
    // Only a taken name leads to the next number; retrying after another error, such as a missing
    // folder, might never end.
    if (error != std::errc::file_exists) return std::nullopt;
  }
}

std::string ReplaceAtSigns(std::string_view name, bool* replaced) {
  std::string out(name);
  for (char& c : out)
    if (c == '@') {
      c = '_';
      // Never set to false here, so the caller initialises it.
      if (replaced) *replaced = true;
    }
  return out;
}

bool CloseOwnDocument(host::SldWorks& sw, const host::ModelDoc& document) {
  const std::string path = document.GetPathName();
  if (!path.empty()) return sw.CloseDoc(path);
  const std::string title = document.GetTitle();
  // An unsaved document is closed by title alone, so another's equal title or path blocks it.
  for (const host::ModelDoc* other : sw.GetDocuments())
    if (other != &document && (other->GetTitle() == title || other->GetPathName() == title))
      return false;
  return sw.CloseDoc(title);
}

}  // namespace quilmora::addin_v5
