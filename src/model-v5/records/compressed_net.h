// compressed_net.h: control nets stored as corrections to a prediction.
#pragma once
#include <vector>

#include "common/byte_cursor.h"
#include "common/vec.h"

namespace quilmora::v5 {

// left - corner + above, in the format's own arithmetic: 64-bit mantissas that are truncated.
// Corrections count units in the last place, so the result must match to the bit.
double C5PredictParallelogram(double left, double corner, double above);

// The points row by row. Throws FormatError.
std::vector<Vec3> ReadCompressedNet(ByteCursor in, std::size_t rows, std::size_t columns);

}  // namespace quilmora::v5
