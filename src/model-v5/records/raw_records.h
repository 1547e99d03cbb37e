// raw_records.h: splits a geometry stream into its header values and its raw records.
// Everything here throws FormatError on damaged data.
#pragma once
#include <vector>

#include "common/byte_cursor.h"
#include "model-v5/records/geometry_release.h"

namespace quilmora::v5 {

struct GeometryPreamble {
  ByteOrder order = ByteOrder::kLittle;
  std::size_t end = 0;  // Of the attribute area, which comes last.
  std::string_view tag;
};

// Its data starts with its links.
struct RawRecord {
  int type = 0;
  std::uint32_t id = 0;
  std::uint8_t flags = 0;
  ByteView data;
};

struct GeometryStream {
  std::uint16_t subVersion = 0;
  StreamTraits traits;
  ByteOrder valueOrder = ByteOrder::kLittle;
  std::vector<int> showList;
  std::vector<RawRecord> records;
  double modelLimit = 0;
};

// Leaves the cursor behind the tag, set to the stream's byte order.
GeometryPreamble ReadGeometryPreamble(ByteCursor& in);
// Reads on from there, and leaves the cursor behind the info block.
GeometryStream ReadGeometryStream(ByteCursor& in, int level);
// The axis systems in the attribute area, which lies between the cursor and `preamble.end`.
std::vector<RawRecord> C5GeomFindCoordSystemAttributes(ByteCursor in,
                                                       const GeometryPreamble& preamble,
                                                       const StreamTraits& traits);

}  // namespace quilmora::v5
