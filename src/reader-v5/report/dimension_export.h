// dimension_export.h: a dimension's record, with its texts and style.
#pragma once
#include <quilmora/ambrisk.h>

#include "model-v5/annotation/tps.h"

namespace quilmora::reader {

// Fills every part of the record from the dimension's stored values, and places its value.
void FillDimension(const v5::annotation::CC5TPSLinearDimensionInside& shape, int standard,
                   SC5LinearDimension& out);

}  // namespace quilmora::reader
