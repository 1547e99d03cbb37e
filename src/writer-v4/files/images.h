// images.h: a model's three records, laid out and in a platform's form.
#pragma once
#include "writer-v4/files/platform.h"
#include "writer-v4/store/model.h"

namespace quilmora::v4 {

struct ModelImages {
  Bytes header, data, index;
};

// The model stays as it is, and can be written again.
ModelImages V4_PrepareImages(const Model& model, Platform platform);

}  // namespace quilmora::v4
