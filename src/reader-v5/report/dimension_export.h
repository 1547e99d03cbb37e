// dimension_export.h: a dimension's record, and where its value text goes.
#pragma once
#include <quilmora/ambrisk.h>

#include <array>

#include "model-v5/annotation/tps.h"

namespace quilmora::reader {

// Fills every part of the record from the dimension's stored values, then places its value.
void FillDimension(const v5::annotation::CC5TPSLinearDimensionInside& shape, int standard,
                   SC5LinearDimension& out);

// Works out the placed fields from the line points, type, orientation and offsets already in the
// record; `stored` is the value's stored position and `storedAngle` its stored angle in degrees.
// The set's standard is `standard2`.
void PlaceDimensionValue(SC5LinearDimension& out, std::array<double, 2> stored, double storedAngle);

}  // namespace quilmora::reader
