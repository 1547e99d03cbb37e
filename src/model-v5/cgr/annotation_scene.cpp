// annotation_scene.cpp: the node and primitive records of annotation scene graphs.
#include "model-v5/cgr/annotation_scene.h"

#include <algorithm>

#include "model-v5/cgr/cgr_traits.h"
#include "model-v5/streams/cgr_stream.h"

namespace quilmora::v5 {
namespace {

// Decodes the tree of reps that draws an annotation, one record after another from a byte cursor.
// ReadItem starts a tree, ReadNode picks a reader by the record's tag, and the bag readers come
// back to ReadNode through ReadChildren until custom reps read their primitives. The fields have
// no lengths of their own, so each read and skip must consume exactly its bytes or all that
// follows is misread. The reader keeps the known node ids, the nesting depth, the running item
// total and the skipped-block mark between calls. Some fields depend on the release, through
// CgrTolerancingFor.
constexpr std::uint8_t kReferenceTag = 1;
constexpr std::uint8_t kSkippedBlockTag = 100;
// Deeper trees, or more nodes, than any drawing of an annotation needs: copies of copies could
// otherwise grow without bound.
constexpr std::size_t kMaxDepth = 200;
// 65536 items, nodes and primitives together; a total of exactly that many still passes.
constexpr std::size_t kMaxItems = std::size_t{1} << 16;

constexpr std::string_view kSymbolFonts[] = {"SYM1.font", "SYM2.font", "SYM3.font",
                                             "SYM4.font", "SSS1.font", "SSS2.font",
                                             "SSS3.font", "SSS4.font", "SYM2_Italic.font"};

CC5GraphicAttributeSet Attributes(ByteCursor& in) {
  CC5GraphicAttributeSet set;
  set.kindWord = in.U32();
  set.dataWord = in.U32();
  return set;
}

CC5BoundingSphere Sphere(ByteCursor& in) {
  CC5BoundingSphere sphere;
  sphere.radius = in.F32();
  sphere.secondValue = in.F32();
  // A braced list is evaluated from left to right, so the three reads keep the order of the
  // stream; function arguments would not promise that. Pair and the point of a 2D bag rely on the
  // same rule.
  sphere.center = {in.F32(), in.F32(), in.F32()};
  return sphere;
}

CgrBoundingBox Box(ByteCursor& in) {
  CgrBoundingBox box;
  // The order of this list is the order in the stream: both x limits, then both y limits, then the
  // fifth value.
  for (float* value : {&box.xMin, &box.xMax, &box.yMin, &box.yMax, &box.fifth}) *value = in.F32();
  return box;
}

std::array<float, 2> Pair(ByteCursor& in) { return {in.F32(), in.F32()}; }

std::vector<float> Points(ByteCursor& in, std::int32_t count) {
  constexpr std::size_t kPointSize = 8;
  // The count passes through CheckCount at 8 bytes a point before it sizes the vector. Three
  // points make 6 floats.
  std::vector<float> xy(2 * in.CheckCount(count, kPointSize));
  for (float& value : xy) value = in.F32();
  return xy;
}

// A count that comes out negative skips nothing.
void SkipInts(ByteCursor& in, std::int64_t count) {
  in.Skip(4 * in.CheckCount(std::max<std::int64_t>(count, 0), 4));
}

bool HasSecondPosition(int type) {
  return (type >= 14 && type <= 17) || (type >= 30 && type <= 32);
}

}  // namespace

void CgrAnnotationSceneReader::Grow(ByteCursor& in, std::size_t items) {
  // The total is not reset by ReadItem, so the limit covers all the trees that one reader has
  // read, not each tree alone.
  items_ += items;
  if (items_ > kMaxItems) in.Fail("the annotation drawings hold too many nodes");
}

std::unique_ptr<CC5CGRReps> CgrAnnotationSceneReader::ReadItem(ByteCursor& in) {
  firstRecord_ = true;
  std::unique_ptr<CC5CGRReps> root = ReadNode(in, nullptr);
  firstRecord_ = true;
  return root;
}

std::unique_ptr<CC5CGRReps> CgrAnnotationSceneReader::ReadNode(ByteCursor& in,
                                                               const CC5CGRReps* parent) {
  std::optional<std::int32_t> id;
  // The first record of an item has neither the id flag nor an id, so a root cannot be the target
  // of a later reference.
  if (firstRecord_) {
    firstRecord_ = false;
  } else if (in.U8() != 0) {
    id = ReadCompactInt(in);
  }
  const std::uint8_t tag = in.U8();
  if (tag == kReferenceTag) {
    const auto source = id ? nodesById_.find(*id) : nodesById_.end();
    // A reference without an id, or to an id not yet known, yields no node; ReadChildren then
    // decides whether the parent goes on.
    if (source == nodesById_.end()) return nullptr;
    // The size of the copy is charged before copying, so a chain of references that doubles the
    // tree each time stops at the limit before memory is taken.
    Grow(in, source->second->CountItems());
    return source->second->CopyUnder(parent);
  }
  if (tag == kSkippedBlockTag) {
    const std::size_t start = in.Position();
    // The distance is stored as a complement and counts from the start of the integer itself: a
    // stored -101 gives ~(-101) = 100, a jump to start + 100. Widening to 64 bits first keeps the
    // sum from overflowing.
    const std::int64_t target =
        static_cast<std::int64_t>(start) + ~std::int64_t{ReadCompactInt(in)};
    // A target before the end of the integer just read is refused, so the cursor cannot move
    // backwards and read the same records again.
    if (target < static_cast<std::int64_t>(in.Position())) in.Fail("a skipped block leads back");
    in.Seek(static_cast<std::size_t>(target));
    skippedBlock_ = true;
    return nullptr;
  }
  const auto kind = static_cast<CgrRepKind>(tag);
  if (kind != CgrRepKind::k3DBag && kind != CgrRepKind::k2DBag && kind != CgrRepKind::k2DCustom &&
      kind != CgrRepKind::k2DTo3D)
    return nullptr;
  if (++depth_ > kMaxDepth) in.Fail("annotation reps nest too deeply");
  Grow(in, 1);
  auto node = std::make_unique<CC5CGRReps>();
  node->kind = kind;
  // The parent is set before the fields are read, because ReadMatrices climbs through it.
  node->parent = parent;
  switch (kind) {
    case CgrRepKind::k3DBag:
      ReadBag3D(in, *node, true);
      break;
    case CgrRepKind::k2DTo3D:
      ReadBag3D(in, *node, false);
      break;
    case CgrRepKind::k2DBag:
      ReadBag2D(in, *node);
      break;
    case CgrRepKind::k2DCustom:
      ReadCustom(in, *node);
      break;
  }
  --depth_;
  // The id is entered only once the node and its children are complete, so a record inside cannot
  // copy its own unfinished ancestor. The map holds plain pointers, so a tree returned by ReadItem
  // must stay alive while later records may refer to its nodes.
  if (id) nodesById_[*id] = node.get();
  return node;
}

void CgrAnnotationSceneReader::ReadMatrices(ByteCursor& in, CC5CGRReps& node, bool flagged) {
  // Custom reps pass flagged as false: they have no flag byte and no local matrix, and take their
  // placement from their ancestors.
  if (flagged && in.U8() != 0) {
    CgrMatrix local;
    for (auto& row : local)
      for (float& value : row) value = in.F32();
    node.localMatrix = local;
  }
  CgrMatrix global = CgrIdentityMatrix();
  // The walk goes from the node to the root and multiplies each local matrix on the right, which
  // suits row vectors: the node's own matrix acts first. If the node moves x by 2 and its parent
  // scales by 3, x = 0 goes to 2 and then to 6. It works only because each bag reads its matrix
  // before its children.
  for (const CC5CGRReps* walk = &node; walk != nullptr; walk = walk->parent)
    if (walk->localMatrix) global = CgrMultiply(global, *walk->localMatrix);
  node.globalMatrix = global;
}

// A 3D bag, or a 2D-to-3D rep, which differs in its first field and in how its children end.
void CgrAnnotationSceneReader::ReadBag3D(ByteCursor& in, CC5CGRReps& node, bool bag) {
  bag ? void(ReadCompactInt(in)) : in.Skip(1);
  node.attributes = Attributes(in);
  in.Skip(2);
  node.bounds = Sphere(in);
  node.layer = in.I32();
  node.displayValue = in.I16();
  in.Skip(2);
  ReadMatrices(in, node, true);
  ReadChildren(in, node, bag);
}

void CgrAnnotationSceneReader::ReadBag2D(ByteCursor& in, CC5CGRReps& node) {
  in.Skip(1);
  node.attributes = Attributes(in);
  in.Skip(2);
  node.bounds = Box(in);
  ReadMatrices(in, node, true);
  ReadChildren(in, node, false);
  node.flag = in.U8() != 0;
  // A skipped block among the children sets the flag whatever its byte says. The mark is cleared
  // here so that it does not carry over to the next 2D bag.
  if (skippedBlock_) {
    node.flag = true;
    skippedBlock_ = false;
  }
  node.point = std::array{in.F32(), in.F32(), in.F32()};
  // The last bag of a compressed drawing ends with the mark and as much padding as whole groups
  // need, which may be none.
  if (CgrTolerancingFor(release_).hasBagTail) in.Skip(std::min<std::size_t>(3, in.Remaining()));
}

void CgrAnnotationSceneReader::ReadCustom(ByteCursor& in, CC5CGRReps& node) {
  ReadCompactInt(in);
  in.Skip(1);
  node.attributes = Attributes(in);
  in.Skip(2);
  node.bounds = Box(in);
  ReadMatrices(in, node, false);
  const std::int32_t count = ReadCompactInt(in);
  for (std::int32_t i = 0; i < count; ++i) {
    std::optional<CC5CGRGraphicPrimitive> primitive = ReadPrimitive(in);
    // An unknown primitive tag ends the list early, since the length of such a record is not
    // known; the primitives read so far are kept.
    if (!primitive) break;
    Grow(in, 1);
    node.primitives.push_back(std::move(*primitive));
  }
}

void CgrAnnotationSceneReader::ReadChildren(ByteCursor& in, CC5CGRReps& node, bool dropEmpty) {
  const std::int32_t count = ReadCompactInt(in);
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<CC5CGRReps> child = ReadNode(in, &node);
    if (child != nullptr) {
      node.children.push_back(std::move(child));
    } else if (!dropEmpty) {
      break;
    }
  }
}

std::optional<CC5CGRGraphicPrimitive> CgrAnnotationSceneReader::ReadPrimitive(ByteCursor& in) {
  using enum CgrPrimitiveKind;
  constexpr std::size_t kHeadSkip = 6;
  CC5CGRGraphicPrimitive primitive;
  primitive.kind = static_cast<CgrPrimitiveKind>(in.U8());
  switch (primitive.kind) {
    case kText: {
      CgrText text;
      text.font = std::string(in.Text(in.CheckCount(ReadCompactInt(in))));
      const std::size_t length = in.CheckCount(ReadCompactInt(in), 2);
      // Characters take two bytes in the stream, and only the low byte of each is kept.
      for (std::size_t i = 0; i < length; ++i) text.text += static_cast<char>(in.U16() & 0xFF);
      in.Skip(2 + 4);
      text.value1 = in.F32();
      text.value2 = in.F32();
      in.Skip(4 + 2 + 5 * 4 + 2 + 2);
      text.pair = Pair(in);
      text.value3 = in.F32();
      text.value4 = in.F32();
      in.Skip(4 + 4 + 4 + 2);
      if (!CgrTolerancingFor(release_).hasTextCounts) {
        if (in.U8() != 0) {
          in.Skip(1);
        } else {
          in.Skip(2);
        }
      } else {
        ReadCompactInt(in);
        ReadCompactInt(in);
        in.Skip(2);
      }
      in.Skip(5 * 4);
      for (float& value : text.block) value = in.F32();
      in.Skip(13 * 4);
      text.value5 = in.F32();
      // Texts in the listed fonts end sooner; any other font is followed by 28 more bytes, so the
      // exact font name decides where the attributes begin.
      if (std::ranges::find(kSymbolFonts, std::string_view(text.font)) == std::end(kSymbolFonts))
        in.Skip(7 * 4);
      primitive.data = std::move(text);
      break;
    }
    case kArcCircle:
    case kArcEllipse: {
      const bool circle = primitive.kind == kArcCircle;
      in.Skip(kHeadSkip);
      CgrArc arc;
      arc.pair = {in.F64(), in.F64()};
      arc.values.resize(circle ? 3 : 4);
      for (double& value : arc.values) value = in.F64();
      arc.word = in.U16();
      in.Skip(8 * (circle ? 2 : 3));
      primitive.data = std::move(arc);
      break;
    }
    case kPolyLine: {
      in.Skip(kHeadSkip);
      const std::int32_t count = ReadCompactInt(in);
      CgrPoints points;
      points.mode = in.I8();
      points.xy = Points(in, count);
      // From V5R18 a byte may come between the points and the attributes, whose kind word
      // starts with a zero byte and then a nonzero one.
      if (CgrTolerancingFor(release_).hasPolyLineByte && in.Peek(1) == 0) in.Skip(1);
      primitive.data = std::move(points);
      break;
    }
    case kPolygon: {
      in.Skip(kHeadSkip);
      CgrPoints points;
      points.mode = ReadCompactInt(in);
      const bool extras = CgrTolerancingFor(release_).hasPolygonExtras;
      const std::int64_t m = extras ? ReadCompactInt(in) : 0;
      points.xy = Points(in, ReadCompactInt(in));
      if (extras) {
        const std::int8_t type = in.I8();
        // The type picks how many integers follow. With m = 5, types 1 to 4 skip 7, 8, 10 and 12
        // of them; with m = 0, type 2 comes to -2, which skips nothing. The 64-bit m keeps the
        // doubling from overflowing.
        const std::int64_t counts[] = {0, m + 2, 2 * m - 2, 2 * m, 2 * m + 2};
        if (type >= 1 && type <= 4) SkipInts(in, counts[type]);
      }
      primitive.data = std::move(points);
      break;
    }
    case kRectangle: {
      in.Skip(kHeadSkip + 1);
      CgrRectangle corners;
      corners.first = Pair(in);
      corners.second = Pair(in);
      primitive.data = corners;
      break;
    }
    case kArrowSymbol:
    case kSymbol: {
      in.Skip(kHeadSkip);
      CgrSymbol symbol;
      symbol.value = ReadCompactInt(in);
      symbol.position = Pair(in);
      symbol.size = in.F32();
      symbol.type = in.I8();
      if (primitive.kind == kArrowSymbol && HasSecondPosition(symbol.type)) {
        symbol.secondPosition = Pair(in);
        symbol.secondSize = in.F32();
      } else if (primitive.kind == kSymbol && (symbol.type == 14 || symbol.type == 17)) {
        // These 12 bytes equal the second position and size of an arrow, but a plain symbol does
        // not keep them.
        in.Skip(3 * 4);
      }
      primitive.data = symbol;
      break;
    }
    default:
      return std::nullopt;
  }
  // The attributes follow the data of every known kind, so each case above must leave the cursor
  // exactly at the end of its own fields.
  primitive.attributes = Attributes(in);
  return primitive;
}

}  // namespace quilmora::v5
