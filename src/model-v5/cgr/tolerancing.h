// tolerancing.h: the tolerancing annotations that .cgr documents of V5R14 to V5R19 may carry:
// an XML text that names the set, its annotations and views, and a drawing of each.
#pragma once
#include <optional>
#include <string>

#include "common/bytes.h"
#include "model-v5/cgr/annotation_reps.h"

namespace quilmora::v5 {

struct CgrTolerancing {
  std::unique_ptr<CC5CGRAnnotationSet> set;  // Null when there is none, or on failure.
  std::string error;                         // Why the annotations that are there were not read.
};

// `file` is the whole .cgr document; `release` its release code. The set is compacted.
CgrTolerancing ReadCgrTolerancing(ByteView file, int release, ByteOrder order);

// The six-bit code of the drawings inside the XML, followed by one zero byte. Empty for a text
// that is not of that code or whose length leaves one character over.
Bytes DecodeText64(std::string_view text);

// The kind that an annotation of the compressed XML has, by its type.
int CgrKindOfType(int type);

}  // namespace quilmora::v5
