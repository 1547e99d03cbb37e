// layouts.cpp: one table, and the records whose counts decide their own length.
#include "writer-v4/files/layouts.h"

#include <map>
#include <variant>

#include "writer-v4/error.h"
#include "writer-v4/files/drafting_layouts.h"
#include "writer-v4/store/element.h"

namespace quilmora::v4 {
namespace {

using Record = RecordEncoder;

// Finds the layout of a block and converts the block by it. LayoutsOf picks a row by type and
// subtype, the block's kind picks a layout in that row, and Convert runs it as a string of fields,
// as a repeated group or as a walk. Walks are for records that hold their own counts; they read a
// count before they convert the fields around it, since converting moves the place that offsets
// start from. Main blocks then go through DraftingRecord too.
constexpr std::size_t Even(std::size_t count) { return count + count % 2; }

void TextList(Record& in) {
  while (in.Remaining() > 0) {
    // The entry's second short is its length in words. The text starts at byte 40 of the entry and
    // its length is the short at 34, so both are read before the head is converted.
    Record entry = in.Take(kWordSize * in.Short(2));
    const std::size_t length = entry.Short(34);
    entry.Convert("h2 i d3 h2 f");
    entry.Convert("t", length);
    entry.Finish();
  }
}

void NamedTable(Record& in) {
  in.Convert("i2 t8");
  for (const std::string_view item : {"i", "f", "d", "t8"}) {
    // Four lists follow each other, each with a head of two integers. A first integer below 2
    // means that the list has no items, and the second is then not used as a count.
    const std::size_t count = in.Int() < 2 ? 0 : in.Int(4);
    in.Convert("i2");
    // Items of 4 bytes are filled up to a whole word: 3 integers take the room of 4. The other two
    // kinds are 8 bytes each and need no filling.
    in.Convert(item, item == "i" || item == "f" ? Even(count) : count);
  }
}

void CurveSegments(Record& in) { Segments(in, "h4", 3, "f6"); }
void PlaneSegments(Record& in) { Segments(in, "h8", 2, ""); }

void SurfacePatches(Record& in) {
  const std::size_t patches = in.Short() * in.Short(2);
  in.Convert("h4 f6");
  for (std::size_t i = 0; i < patches; ++i) {
    // The two counts are the sides of a grid, with three reals for each place: 4 by 6 gives 24
    // places and 72 reals.
    const std::size_t coefficients = in.Short(2) * in.Short(4);
    in.Convert("h8 f6");
    in.Convert("d3", coefficients);
  }
}

void IsoLines(Record& in) {
  in.Convert("i2");
  in.Repeat("h2 f", 8);
}

void FaceDisplay(Record& in) {
  in.Convert("i2");
  in.Repeat("h2 f h2 f h2 f", 24);
}

// The total, a length for each span, and a gap and an angle for each.
void CurveMeasures(Record& in) {
  // No count is stored, so it follows from the size. A block of 5 words has (5 - 1) / 2 = 2 spans:
  // 3 reals of 8 bytes, then 2 pairs of 4 bytes each.
  const std::size_t spans = (in.Remaining() / kWordSize - 1) / 2;
  in.Convert("d", spans + 1);
  in.Convert("f2", spans);
}

void ShellDescription(Record& in) {
  const std::size_t shells = in.Short();
  // The count is itself a short in front of the others, so 3 shells fill one word with it and 4
  // need a second.
  in.Convert("h4", shells / 4 + 1);
}

void PointSet(Record& in) {
  const std::size_t points = in.Int();
  in.Convert("i2");
  in.Convert("f3", points + 4);
  // One pair for each started 64 points and one more: 64 points give 2 pairs, 65 give 3.
  in.Convert("f2", (points + 63) / 64 + 1);
}

void LoopRecord(Record& in) {
  const std::size_t points = in.Short(), groups = in.Short(2), edges = in.Short(4);
  // Both counts lie in the head, so the form of the loop must be settled before the head is
  // converted. It decides whether points follow and how the groups are built.
  const bool isExact = edges == 0 && in.Int(8) == 0;
  in.Convert("h8 f6");
  if (!isExact) in.Convert("d3", points);
  for (std::size_t i = 0; i < groups; ++i) {
    const std::size_t items = in.Short(2);
    if (isExact) {
      // Here a group gives its own length in words and is cut out, so that Finish deals with it
      // apart from the rest. Its integers are filled up to an even number.
      Record group = in.Take(kWordSize * in.Short());
      group.Convert("h2 i h4");
      group.Convert("i", Even(items));
      group.Finish();
      continue;
    }
    in.Convert("h2 i h b2 i");
    // Each item starts with its length in words; what is left after the fixed 32 bytes is shorts.
    for (std::size_t k = 0; k < items; ++k) in.Take(kWordSize * in.Short()).Convert("h4 d3 h*");
  }
  in.Convert("h3", edges);
}

// The low half of the word at 8 is rebuilt from the packed word at 6, keeping its bits 6 and 7.
void Edges(Record& in) {
  constexpr std::size_t kSize = 32;
  for (std::size_t count = in.Remaining() / kSize; count > 0; --count) {
    // Bytes 4 to 7 are read before the Convert below moves past them.
    const std::array<std::uint8_t, 4> head{
        static_cast<std::uint8_t>(in.Byte(4)), static_cast<std::uint8_t>(in.Byte(5)),
        static_cast<std::uint8_t>(in.Byte(6)), static_cast<std::uint8_t>(in.Byte(7))};
    const auto field = [&](int position, int width) {
      return V4_ReadBitField(head, position, width);
    };
    std::uint32_t value =
        (in.Short(8) & 0xC0) | field(17, 5) | field(22, 1) << 5 | field(25, 2) << 8;
    // Single bits are placed one by one, which turns their order round: position 27 goes to bit 10
    // and position 32 to bit 15. With 0x20 in the last byte of the head, 0x400 is set.
    for (int bit = 0; bit < 6; ++bit) value |= field(27 + bit, 1) << (10 + bit);
    // These 8 bytes bring the place to the short at 8, which the rebuilt value replaces; the
    // fields after it complete the 32 bytes of an edge.
    in.Convert("h b2 h b2");
    in.ConvertShort(static_cast<std::uint16_t>(value));
    in.Convert("h i d2");
  }
}

void CountedShorts(Record& in) {
  const std::size_t count = in.Int();
  in.Convert("i2");
  in.Convert("h", count);
}

// Fields; or fields that repeat as often as their size fits; or a walk.
struct Repeated {
  std::string_view fields;
  // The bytes of one group, kept by hand next to its fields, and the two must agree: "h4 d9" is 4
  // * 2 + 9 * 8 = 80.
  std::size_t size;
};
using Layout = std::variant<std::string_view, Repeated, void (*)(Record&)>;
using Layouts = std::map<int, Layout>;

constexpr int kAny = -1;
struct TypeRow {
  std::vector<int> types;
  int subtype;
  Layouts blocks;
};

constexpr std::string_view kText = "t*", kReals = "d*", kPair = "i2", kRange = "h4 d2",
                           kPlacement = "b16 f18", kOrigin = "i2 d3", kParameters = "i2 d2 i f i2",
                           kPackedParameters = "i2 d2 i f w i", kSwitches = "i2 d2 i2";

// With the name and the texts that every drawn element may have.
Layouts Drawn(Layouts blocks) {
  // Inserting leaves a kind that is already in the map as it is, so a row can give its own layout
  // for 1 or 4.
  blocks.insert({{1, kText}, {4, TextList}});
  return blocks;
}

Layouts Primitive(std::string_view fields) { return Drawn({{2, "d12"}, {14, fields}}); }

// The first row that fits counts.
std::vector<TypeRow> MakeTable() {
  const Layouts workspace{{1, kText},   {56, kText},        {9, Repeated{"h4 d9", 80}},
                          {108, kPair}, {8583, NamedTable}, {8584, NamedTable}};
  const Layouts plane = Drawn({{2, kReals}});
  const Layouts surface = Drawn({{2, SurfacePatches},
                                 {29, IsoLines},
                                 {30, IsoLines},
                                 {45, Repeated{"f8 d4", 64}},
                                 {51, "h4 d*"},
                                 {173, kPackedParameters}});
  const Layouts shell{{2, LoopRecord}, {4, TextList}, {59, ShellDescription}};
  // Order matters: a row with kAny must stand behind the rows of the same type with a subtype, or
  // it would hide them. The last row accepts its types with no layouts at all, so that their other
  // subtypes are not refused as unknown.
  return {
      {{0}, 0, {{1, kText}, {8583, NamedTable}, {8584, NamedTable}}},
      {{0}, 25, Drawn({})},
      {{0},
       32,
       {{46, "b6 h b8 f2"},
        {48, kText},
        {69, kText},
        {108, kPair},
        {117, kText},
        {200, Repeated{"h4 i h2", 16}}}},
      {{0}, 33, {{1, kText}, {108, kPair}}},
      {{0}, 35, workspace},
      {{0}, 36, workspace},
      {{0},
       37,
       {{1, kText}, {56, kText}, {39, kPair}, {107, kPlacement}, {108, kPair}, {122, kOrigin}}},
      {{1, 4, 8}, kAny, plane},
      {{2, 3}, kAny, Drawn({})},
      {{5}, kAny, surface},
      {{6}, kAny, Drawn({{2, "h*"}, {32, FaceDisplay}, {173, kPackedParameters}})},
      {{7}, kAny, Drawn({{2, ShellDescription}, {173, kParameters}, {177, kSwitches}})},
      {{11}, kAny, Drawn({{2, PointSet}})},
      {{12}, kAny, Drawn({{2, "h i h"}, {45, "d f*"}})},
      {{13}, kAny, Drawn({{31, "h4 f*"}, {173, kParameters}, {177, kSwitches}})},
      {{16}, kAny, Drawn({{2, "i2 t16"}})},
      {{17}, kAny, Drawn({{2, "h4 t16"}, {11, "h*"}, {173, kParameters}, {177, kSwitches}})},
      {{28}, kAny, Drawn({{2, "d12"}})},
      {{30}, kAny, {{1, kText}, {6, "b2 t6 f12"}}},
      {{80, 81, 82, 83, 86, 87, 88, 100}, kAny, {{1, kText}, {2, kReals}}},
      {{85}, kAny, {{1, kText}, {2, "d6 h8"}}},
      {{89}, kAny, {{1, kText}, {2, PolylineSet}, {3, kRange}}},
      {{90}, kAny, {{1, kText}, {2, "d4"}}},
      {{91}, kAny, {{124, "b4 f3"}}},
      {{92}, kAny, {{1, kText}, {2, "d6 h4"}}},
      {{94}, kAny, {{1, kText}, {49, DraftingList}}},
      {{95}, kAny, {{1, kText}, {2, "d4"}, {42, CountedShorts}}},
      {{99}, kAny, {{1, kText}}},
      {{102}, kAny, {{1, kText}, {2, LabelledPolylineSet}}},
      {{201}, kAny, {{107, kPlacement}, {108, kPair}, {122, kOrigin}}},
      {{202}, 0, {{16, "f6 i2"}, {17, "h16"}, {69, kText}}},
      {{202}, 1, {{2, "b10 t b5 d b24 f26 t16 f62 b8 f4 b8 f2 b4 f9"}}},
      {{232}, 4, plane},
      {{232}, 5, surface},
      {{246}, kAny, Drawn({{2, kReals}, {3, kReals}, {44, Edges}})},
      {{247},
       kAny,
       Drawn({{2, CurveSegments}, {3, Repeated{kRange, 24}}, {44, Edges}, {45, CurveMeasures}})},
      {{248}, kAny, Drawn({{2, kReals}, {44, Edges}})},
      {{249}, kAny, Drawn({{2, PlaneSegments}, {3, Repeated{kRange, 24}}})},
      {{251}, 0, {{1, kText}}},
      {{253}, kAny, shell},
      {{254}, 0, shell},
      {{254}, 1, Drawn({})},
      {{255}, 3, Primitive("b16 d14")},
      {{255}, 4, Primitive("b16 f i d15 h2")},
      {{255}, 5, Primitive("b16 i4 d5")},
      {{255}, 6, Primitive("b16 f i d7 h2 i")},
      {{255}, 7, Primitive("b16 i4 d8")},
      {{255}, 8, Primitive("b16 f i d i2")},
      {{255}, 9, Primitive("b16 i2 d8")},
      {{255}, 10, Primitive("b16 f i d12 i")},
      {{255}, 11, Primitive("b16 i2 d8")},
      {{255}, 12, Primitive("b16 h2 i d2")},
      {{255}, 14, Primitive("b16 h2 i d12")},
      {{255},
       16,
       Drawn({{2, "d12"}, {3, "h4 f12"}, {14, "h2 i h2 i h8"}, {34, "d12"}, {172, "h4 f2"}})},
      {{255}, 18, Primitive("b16 h2 i")},
      {{255}, kAny, Primitive("")},
      {{0, 143, 202, 232, 251, 254}, kAny, {}},
  };
}

const Layouts& LayoutsOf(int type, int subtype) {
  // Built at the first call and kept, so the returned reference stays valid after the function
  // ends.
  static const std::vector<TypeRow> table = MakeTable();
  for (const TypeRow& row : table)
    if ((row.subtype == kAny || row.subtype == subtype) && std::ranges::count(row.types, type))
      return row.blocks;
  throw Error(Code::kUnknownElementType);
}

void Convert(Record& in, const Layout& layout) {
  if (const auto* fields = std::get_if<std::string_view>(&layout)) return in.Convert(*fields);
  if (const auto* group = std::get_if<Repeated>(&layout))
    return in.Repeat(group->fields, group->size);
  // The walk is the one alternative left after the two tests above.
  std::get<void (*)(Record&)>(layout)(in);
}

}  // namespace

// The try covers the whole body, so a FormatError from deep inside a walk also leaves as
// kBadBlockList.
void V4_ConvertBlock(RecordEncoder block, int type, int subtype, int kind) try {
  const Layouts& layouts = LayoutsOf(type, subtype);
  if (const auto found = layouts.find(kind); found != layouts.end()) Convert(block, found->second);
  // Runs after the table's layout and from where that stopped; for types other than 91 and 99 it
  // does nothing.
  if (kind == static_cast<int>(BlockKind::kMain)) DraftingRecord(block, type, subtype);
  block.Finish();
} catch (const FormatError&) {
  throw Error(Code::kBadBlockList);
}

void V4_ConvertModelHeader(RecordEncoder header) {
  // A fixed layout of 1568 bytes, 196 words. One wrong letter or count would shift all fields
  // behind it.
  header.Convert("i20 d b8 i4 b8 i100 b12 i90 h2 i6 b4 i b12 i d10 b32 d29 i12 d23 i12");
}

}  // namespace quilmora::v4
