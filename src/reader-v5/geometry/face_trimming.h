// face_trimming.h: one V5 face as a kernel sheet.
#pragma once
#include "model-v5/entities/face.h"
#include "reader-v5/kernel/knitting.h"

namespace quilmora::reader {

struct FaceSheet {
  enum class Outcome {
    kMade,
    kNoArea,  // The loops enclose nothing, so the skin is whole without the face.
    kNoSurface,
    kNotTrimmed,
  };

  Outcome outcome = Outcome::kNotTrimmed;
  PK_BODY_t sheet = PK_ENTITY_null;
};

// The sheet's normal points out of the skin. With `check`, a sheet with faults that cannot be
// repaired counts as not trimmed. Its curves are entered in `curves`. Failed attempts leave
// nothing in the partition.
FaceSheet MakeSheet(v5::CC5Face& face, bool check, EdgeCurveMap& curves);

}  // namespace quilmora::reader
