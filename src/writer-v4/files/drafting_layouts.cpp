// drafting_layouts.cpp: polylines, dimensions (type 91) and annotations (type 99).
#include "writer-v4/files/drafting_layouts.h"

#include "writer-v4/store/element.h"

namespace quilmora::v4 {
namespace {

using Record = RecordEncoder;

// Walks the drafting records whose counts decide how long they are. DraftingRecord picks the walk
// for a main block: a dimension is first unpacked into a changed copy, an annotation is walked as
// it stands. Each walk reads its counts by offset from the current place, so it must do so before
// the Convert that passes over them. PolylineSet and LabelledPolylineSet serve whole blocks as
// well as the items of DraftingList, and PolylineSet also ends dimensions of subtype 96.
void PadToWord(Record& in, std::size_t start) {
  const std::size_t size = in.Position() - start;
  // A word is 8 bytes: 13 bytes of texts take 2 words, so 3 filling bytes are passed over. A size
  // that is already whole adds none.
  in.Convert("b", WordsFor(size) * kWordSize - size);
}

// Each has a length byte, after `skipped` other bytes.
void Texts(Record& in, std::size_t count, std::size_t skipped) {
  while (count-- > 0) {
    // The length doesn't count the bytes before the text: with one skipped byte and a length of 5,
    // the entry takes 7 bytes.
    const std::size_t length = in.Byte(skipped);
    in.Convert("b", skipped + 1);
    in.Convert("t", length);
  }
}

// Pairs, each of which says how much of `total` it covers.
void Chain(Record& in, std::size_t total, bool eachCoversOne = false) {
  while (total > 0) {
    // The minimum keeps the unsigned total from wrapping when a pair claims more than is left. A
    // total of 3 with pairs that cover 2 and 1 ends after two pairs; with eachCoversOne it takes
    // three, whatever their integers say.
    total -= std::min(total, eachCoversOne ? 1 : in.Int());
    in.Convert("i f");
  }
}

// The head of the records A, B, D and E packs fields that are unpacked into the low half of the
// word at 12; A, D and E move a byte's halves into the low byte of a word further on.
Bytes UnpackDimensionHead(ByteView record, int subtype) {
  const auto within = [subtype](int first, int last) {
    return first <= subtype && subtype <= last;
  };
  Bytes changed(record.begin(), record.end());
  const bool hasHead = within(16, 18) || within(48, 50) || within(81, 86) || subtype == 96;
  // Other subtypes, and records too short to hold bytes 12 and 13, come back unchanged.
  if (!hasHead || changed.size() < 16) return changed;
  const auto field = [&](std::size_t offset, int position, int width) {
    return V4_ReadBitField(record.subspan(offset, 4), position, width);
  };
  // The five fields fill 16 bits from the lowest up: 2, 3, 3, 4 and 4 bits. If byte 6 is 0x80, the
  // first field is 2 and so is byte 12, and Dimension then takes the values as halved.
  const std::uint32_t value = field(4, 17, 2) | field(4, 19, 3) << 2 | field(4, 22, 3) << 5 |
                              field(4, 25, 4) << 8 | field(4, 29, 4) << 12;
  changed[12] = static_cast<std::uint8_t>(value);
  changed[13] = static_cast<std::uint8_t>(value >> 8);
  const auto setLowByte = [&](std::size_t offset, std::uint32_t byte) {
    // A record may hold the packed byte and still end before its target, so the target is checked
    // on its own.
    if (offset < changed.size()) changed[offset] = static_cast<std::uint8_t>(byte);
  };
  // The rotation swaps the halves of the byte: 0x3A becomes 0xA3.
  if (within(16, 18) && record.size() > 31) setLowByte(40, std::rotl(record[31], 4));
  if (within(81, 86) && record.size() > 24) setLowByte(32, std::rotl(record[24], 4));
  // These halves start at the last bit of byte 30, not at a byte's edge, so a rotation of one byte
  // would not do.
  if (subtype == 96 && record.size() > 31) setLowByte(40, field(28, 24, 4) | field(28, 28, 4) << 4);
  return changed;
}

void Dimension(Record& in, int subtype) {
  const auto within = [subtype](int first, int last) {
    return first <= subtype && subtype <= last;
  };
  // This subtype has a fixed layout, so it leaves before bytes 1 and 5 are taken for counts.
  if (subtype == 112) return in.Convert("n b6 f3 i f i f h2 d6");
  const std::size_t texts = in.Byte(1), values = in.Byte(5);
  std::string_view afterPlaces;
  if (within(16, 18)) {
    const bool isHalved = in.Byte(12) & 3;
    in.Convert("n b7 f4 b8 f");
    // One more than the number of values or of pairs of them: 6 values give a total of 7, or 4 if
    // halved.
    if (subtype == 18) Chain(in, (isHalved ? values / 2 : values) + 1);
    afterPlaces = "b4";
  } else if (within(48, 50)) {
    in.Convert("n b7 f6");
    if (subtype == 50) Chain(in, 2);
  } else if (within(64, 66)) {
    in.Convert("n b7 f3 b4 f");
    if (subtype == 66) Chain(in, values + 1);
    afterPlaces = "i";
  } else if (within(81, 86)) {
    // Byte 25 lies within the fields converted next, so it is read first.
    const bool isPlain = in.Byte(25) == 0;
    in.Convert("n b7 f4 b4 t4");
    if (subtype == 83 || subtype == 86) in.Convert("f2");
    Chain(in, 2, isPlain || subtype == 82 || subtype == 85);
  } else if (subtype == 96) {
    in.Convert("n b7 f4 b8 f2");
  } else {
    return;
  }
  // One group for each value and each text; afterPlaces is empty for some families and then
  // converts nothing.
  in.Convert("b2 h f", values + texts);
  in.Convert(afterPlaces);
  in.Convert("f b2 t2", values);
  in.Convert("f2", values);
  const std::size_t start = in.Position();
  Texts(in, texts, 0);
  if (subtype != 96) return;
  PadToWord(in, start);
  in.Convert("b16 h4 d2");
  PolylineSet(in);
}

void Annotation(Record& in, int subtype) {
  const std::size_t texts = in.Byte(1), pairs = in.Byte(2), frames = in.Byte(26);
  const std::size_t points = in.Byte(6) + in.Byte(7);
  // Taken before the head is passed; without points there are no flags, whatever byte 5 holds.
  const bool hasPointFlags = in.Byte(5) != 0 && points != 0;
  in.Convert("b2 h b4 f4 b4 f3");
  in.Convert("f2", points);
  in.Convert("i f", texts);
  const std::size_t start = in.Position();
  Texts(in, texts, 1);
  PadToWord(in, start);
  // Four bytes for each point and four more, in whole words: 3 points need 16 bytes, so 2 words.
  if (hasPointFlags) in.Convert("b8", WordsFor(4 * points + 4));
  in.Convert("b4 t4 f4", frames);
  if (subtype == 2) in.Convert("i f", pairs);
}

}  // namespace

void Segments(Record& in, std::string_view head, std::size_t dimension, std::string_view tail) {
  std::size_t count = in.Short();
  // The count was read from the first short of the four that this initialiser passes over.
  for (in.Convert("h4"); count > 0; --count) {
    const std::size_t points = in.Short(2);
    in.Convert(head);
    in.Convert("d", dimension * points);
    in.Convert(tail);
  }
}

void PolylineSet(Record& in) { Segments(in, "h4", 2, "f4"); }

void LabelledPolylineSet(Record& in) {
  std::size_t count = in.Short();
  for (in.Convert("h2 i d2 t8"); count > 0; --count) {
    // The points are counted in the first short here, not in the second as in Segments, so the two
    // walks can't be merged as they are.
    const std::size_t points = in.Short();
    in.Convert("h4");
    in.Convert("d2", points);
  }
}

void DraftingList(Record& in) {
  while (in.Remaining() > 0) {
    // The first short is the item's length in words. Cutting the item out first keeps a wrong
    // count inside from running into the next item.
    Record item = in.Take(kWordSize * in.Short());
    const std::size_t type = item.Byte(3), subtype = item.Byte(2) & 0x7F;
    item.Convert("h2 i");
    if ((type >= 80 && type <= 82) || (type >= 86 && type <= 88) || type == 100) item.Convert("d*");
    if (type == 85) item.Convert("d6 h8");
    if (type == 92) item.Convert("d6 h4");
    if (type == 99) Annotation(item, static_cast<int>(subtype));
    if (type == 102) LabelledPolylineSet(item);
    if (type == 89) {
      item.Convert("h4 d2");
      PolylineSet(item);
    }
    item.Finish();
  }
}

void DraftingRecord(Record& in, int type, int subtype) {
  if (type == 91) {
    // Unpacking comes first because Dimension decides by byte 12, which holds the unpacked value
    // only in the copy.
    const Bytes unpacked = UnpackDimensionHead(in.Rest(), subtype);
    in.ConvertChanged(unpacked, [&](Record& changed) { Dimension(changed, subtype); });
  }
  if (type == 99) Annotation(in, subtype);
}

}  // namespace quilmora::v4
