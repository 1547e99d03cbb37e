// probe.h: what can be told about a V5 file without building a document from it.
#pragma once
#include <optional>
#include <string>

#include "model-v5/container/file.h"

namespace quilmora::v5 {

enum class DocumentType {
  kRefused = -4,  // A release or a format that is not supported.
  kMissing = -2,
  kUnreadable = -1,
  kPart = 0,
  kProduct = 1,
  kCgr = 2,
  kDrawing = 3,
  kShape = 4,
  kMaterial = 5,
};

inline constexpr int kUnknownRelease = -1;
inline constexpr int kLaterRelease = -3;
inline constexpr int kLastRelease = 26;

struct C5ProbeResult {
  DocumentType type = DocumentType::kUnreadable;
  int release = kUnknownRelease;  // 19 for V5R19.
  int servicePack = -1;
  bool extensionMatches = true;
  ByteOrder byteOrder = ByteOrder::kLittle;  // Of a .cgr file.
  std::string error;                         // For the user, when the type is negative.
};

struct C5SummaryInfo {
  std::string version;  // Version, release and service pack: "5.19.3".
  std::string buildDate;
  int documentInt = 0;
  std::string minimalVersion;  // Such as "CATIAV5R19".
  int release = kUnknownRelease;
  int servicePack = -1;
};

// Opens `file` at a path written with either separator, and probes it.
C5ProbeResult C5ProbeV5File(std::string_view path, C5File& file);
C5ProbeResult C5ProbeV5File(std::string_view path);
// kUnreadable for an extension of no V5 document.
DocumentType C5FileTypeFromExtension(std::string_view path);

// A damaged summary gives the properties before the damage.
C5SummaryInfo C5ReadSummary(const C5File& file);
// The image; empty when there is none.
Bytes C5ReadPreview(const C5File& file);
// The identifier by which other documents link to this part or product.
std::optional<ContainerId> C5ReadDocumentData(const C5File& file);

}  // namespace quilmora::v5
