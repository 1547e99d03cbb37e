// drafting_layouts.h: the records of drafting elements, which no builder makes yet.
#pragma once
#include "writer-v4/files/platform.h"

namespace quilmora::v4 {

// A counted list. The second field of each head is the number of points, of `dimension` reals.
void Segments(RecordEncoder& in, std::string_view head, std::size_t dimension,
              std::string_view tail);

void PolylineSet(RecordEncoder& in);
void LabelledPolylineSet(RecordEncoder& in);
void DraftingList(RecordEncoder& in);
// The main block of the types 91 and 99, whose layout depends on the subtype. Others are passed by.
void DraftingRecord(RecordEncoder& in, int type, int subtype);

}  // namespace quilmora::v4
