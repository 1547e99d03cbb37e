// message_catalogue.h: the texts that the translators show, read from "tvxinteropmsgs".
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "os/paths.h"

namespace quilmora::translation {

// A library keeps the lines whose mask is 0 or equals one half-byte of its code.
namespace product_code {
inline constexpr int kAmbrisk = 19;
inline constexpr int kOstrello = 49;
inline constexpr int kFennick = 4;
}  // namespace product_code

enum class Severity : std::uint8_t {
  kProgress,
  kRemark,
  kLoss,    // The result lacks or degrades something of the input.
  kFailure  // There is no result.
};

struct InteropMessage {
  std::string text;
  Severity severity = Severity::kProgress;
};

class MessageCatalogue {
 public:
  static constexpr const char* kFileName = "tvxinteropmsgs";

  // Adds the ids that are new. Returns how many are held, or -1 if the file cannot be read.
  int LoadMessageCatalogue(const os::Path& path, int productCode);
  void UnloadMessageCatalogue() { entries_.clear(); }

  // Loads the file of `folder`, or the installed one if that is empty. False if there is neither
  // such a file nor anything loaded earlier.
  [[nodiscard]] bool LoadFromFolder(const os::Path& folder, int productCode);

  // Empty for an unknown id. The text's first "%s" or "%d" becomes the argument; the file is
  // data, so nothing else in it is interpreted, except "%%".
  std::optional<InteropMessage> Format(int id, std::string_view argument = {}) const;

 private:
  std::map<int, InteropMessage> entries_;
};

}  // namespace quilmora::translation
