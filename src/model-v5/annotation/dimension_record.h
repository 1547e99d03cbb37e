// dimension_record.h: the numbers of a dimension's record for the host, and where its value
// text goes.
#pragma once
#include <quilmora/ambrisk.h>

#include <array>
#include <optional>
#include <string>

#include "model-v5/annotation/tps.h"

namespace quilmora::v5::annotation {

// The code of a drafting standard's name, compared exactly; none named counts as ANSI.
int StandardCodeOf(const std::optional<std::string>& name);

// A dimension's record as constructed, owning nothing.
SC5LinearDimension NewDimensionRecord();

// The parts read for the record, whose texts and style the caller copies into it.
struct DimensionParts {
  DimValue main, dual;
  bool valueRead = false;  // The main value's style is the dimension's.
  bool hasDual = false;    // Its dual texts and tolerance count.
  DimLayout layout;        // Its texts are the orientation's extra texts.
  DimTolerance tolerance, dualTolerance;
};

// Every number of the record from the dimension's stored parts, with the height of its value's
// text, and then its value placed. Texts are left null.
DimensionParts FillDimensionNumbers(const CC5TPSLinearDimensionInside& shape, int standard,
                                    SC5LinearDimension& out);

// Works out the placed fields from the line points, type, orientation and offsets already in the
// record; `stored` is the value's stored position and `storedAngle` its stored angle in degrees.
// The set's standard is `standard2`.
void PlaceDimensionValue(SC5LinearDimension& out, std::array<double, 2> stored, double storedAngle);

}  // namespace quilmora::v5::annotation
