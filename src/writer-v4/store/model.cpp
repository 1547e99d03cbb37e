// model.cpp: rows, rings and names.
#include "writer-v4/store/model.h"

#include "common/byte_cursor.h"
#include "common/text.h"
#include "writer-v4/store/image.h"

namespace quilmora::v4 {
namespace {

// NameBlock looks up the main type here and uses the entry found without a test, so a type that
// can be created without a name needs a line in this table.
constexpr std::pair<int, std::string_view> kDefaultNames[] = {
    {0, "*SET"}, {1, "*PT"},   {2, "*LN"},   {3, "*CRV"},  {5, "*SUR"},  {6, "*FAC"}, {7, "*VOL"},
    {8, "*AXS"}, {12, "*CCV"}, {13, "*SKI"}, {17, "*SOL"}, {28, "*DIT"}, {30, "*VU"}};

// Null for a type that the header does not count.
int* CounterOf(V4ModelHeader& header, Type type) {
  // Both kinds of set are counted by subtype, apart from the other types. Any other type whose
  // main type is 0 gets null below.
  if (type == Type::kSet || type == Type::kSolidSet) return &header.secondCounters[Subtype(type)];
  const std::size_t main = MainType(type);
  return main > 0 && main < header.counters.size() ? &header.counters[main] : nullptr;
}

}  // namespace

V4ElementRow& Model::At(Element element, Code code) {
  Require(Has(element), code);
  return (*this)[element];
}

Element Model::AddRow(V4ElementRow row, Element owner) {
  const Element element = LastElement() + 1;
  // The owner is the head of a circular list and the new row goes in at its end, just before the
  // owner. With owner 6 alone, row 10 gets 6 on both sides. Row 11 then gets 10 as previous and 6
  // as next, and both of those are pointed at 11.
  row.previous = owner ? (*this)[owner].previous : element;
  row.next = owner ? owner : element;
  const V4ElementRow& added = rows_.emplace_back(std::move(row));
  (*this)[added.previous].next = (*this)[added.next].previous = element;
  return element;
}

int Model::NextSequence(Element counter) {
  // The counter element must already have a counter block, because the search result is used
  // untested. A block that holds 12 is rewritten with 13, and 13 is returned.
  Block& block = *std::ranges::find((*this)[counter].blocks, BlockKind::kCounter, &Block::kind);
  const int sequence = ByteCursor(block.bytes).I32() + 1;
  block.bytes = Image().Ints(sequence, 0).Release();
  return sequence;
}

Element Model::AddCounted(V4ElementRow row, Element owner, Element counter) {
  row.sequence = NextSequence(counter);
  if (int* made = CounterOf(header, row.type)) ++*made;
  return AddRow(std::move(row), owner);
}

Element Model::V4_AddElement(V4ElementRow row) {
  return AddCounted(std::move(row), CurrentSet(), Workspace());
}

Element Model::V4_AddElement(V4ElementRow row, V4ElementRow companion) {
  // Read before the row is moved from on the next line.
  const bool canBeAnEdge = IsCurve(row.type);
  // The main row goes in first, so the companion is always the element after it. Callers rely on
  // that and reach it as the returned element plus 1.
  const Element main = V4_AddElement(std::move(row)), second = V4_AddElement(std::move(companion));
  V4_LinkRing(main, second, LinkKind::kFamily);
  // The companion starts an edge ring of its own, which boundaries on this curve can join later.
  if (canBeAnEdge) V4_LinkRing(second, second, LinkKind::kEdge);
  return main;
}

void Model::Absorb(Element element) {
  V4ElementRow& row = (*this)[element];
  (*this)[row.previous].next = row.next;
  (*this)[row.next].previous = row.previous;
  // The row stays in the table, since taking it out would shift the number of every later element.
  // The header's counters do not go down either.
  row.isUsed = false;
}

void Model::V4_AddLinkWord(Element from, Element target, LinkKind linkKind) {
  (*this)[from].links.push_back({linkKind, target});
  // Counts links made by this method. The ring links that RingOf inserts leave the count alone.
  ++(*this)[target].references;
}

// An element without such a ring becomes one of itself. The pair goes before a lone last link.
std::span<Link, 2> Model::RingOf(Element element, LinkKind linkKind) {
  std::vector<Link>& links = (*this)[element].links;
  // Ring links stand in pairs, next then previous, so the search moves in twos. With an edge pair
  // at 0 and 1 and a support at 2, a search for a family ring stops at 2 and inserts there. The
  // support stays last, where SupportOf reads it.
  std::size_t at = 0;
  while (at + 1 < links.size() && links[at].kind != linkKind) at += 2;
  if (at + 1 >= links.size()) links.insert(links.begin() + at, 2, {linkKind, element});
  return std::span(links).subspan(at).first<2>();
}

void Model::V4_LinkRing(Element a, Element b, LinkKind linkKind) {
  const auto next = [&](Element of) -> Element& { return RingOf(of, linkKind)[0].target; };
  const auto previous = [&](Element of) -> Element& { return RingOf(of, linkKind)[1].target; };
  const auto chain = [&](Element first, Element second) {
    next(first) = second;
    previous(second) = first;
  };
  RingOf(b, linkKind);
  if (a == b) return;
  // Closes the ring that `b` is leaving, which changes nothing if `b` was alone. If the ring of
  // `a` runs a, x, the two calls below make it a, x, b.
  chain(previous(b), next(b));
  chain(previous(a), b);
  chain(b, a);
}

std::string Model::V4_CheckName(std::string_view name, bool isDefault) {
  name = name.substr(0, kLongestName);
  // Trailing blanks go too: the padding would make two such names alike.
  const std::string stored = ToUpper(Trim(name));
  // Tested before the insertion below, so that a refused name is not registered.
  Require(isDefault || !stored.starts_with('*'), Code::kReservedName);
  // A name that is empty after trimming is refused with the same code as a duplicate. Names that
  // differ only after character 72 count as duplicates, as the cut comes first.
  Require(!stored.empty() && names_.insert(stored).second, Code::kNameInUse);
  return stored;
}

Block Model::NameBlock(std::string_view name, Type type) {
  std::string stored;
  if (name.empty()) {
    const auto* entry =
        std::ranges::find(kDefaultNames, MainType(type), &std::pair<int, std::string_view>::first);
    // A creation that failed may have spent a number.
    int number = *CounterOf(header, type);
    // With four points counted the first try is "*PT5", then "*PT6" if that is taken. The number
    // is a local copy, so the header's counter moves only when the row is added.
    do stored = std::string(entry->second) + std::to_string(++number);
    while (names_.contains(stored));
  }
  return Image()
      .Text(V4_CheckName(name.empty() ? stored : name, name.empty()))
      .As(BlockKind::kName);
}

std::string Model::V4_GetElementName(Element element) const {
  Require(Has(element), Code::kNameElement);
  const Block* name = (*this)[element].V4_FindBlock(BlockKind::kName);
  return name ? std::string(AsText(name->bytes)) : "";
}

std::pair<int, int> Model::V4_GetElementType(Element element) const {
  Require(Has(element), Code::kNoSuchElement);
  const V4ElementRow& row = (*this)[element];
  const int type = MainType(row.type);
  switch (row.type) {
    case Type::kConic:
      return {static_cast<int>(row.Get<V4ConicData>().Kind()), 1};
    case Type::kSurface: {
      // The block begins with the kind that V4_CreateSurfaceWithDefinition wrote, and that serves
      // as the subtype. A surface without one reports 1.
      const Block* definition = row.V4_FindBlock(BlockKind::kDefinition);
      return {type, definition ? ByteCursor(definition->bytes).I16() : 1};
    }
    case Type::kAxisSystem:
    case Type::kFirstAxisSystem:
      return {type, 2};
    case Type::kComposite:
      return {logical::kComposite, 1};
    case Type::kBoundary:
      return {logical::kBoundary, 1};
    default:
      const bool keepsSubtype = type == 0 || IsFace(row.type) || type > MainType(Type::kDitto);
      return {type, keepsSubtype ? Subtype(row.type) : 1};
  }
}

const Geometry* Model::V4_GetElementGeometry(Element element) const {
  // An unknown element gives null here, where the two queries above throw.
  return Has(element) ? (*this)[element].geometry.get() : nullptr;
}

bool Model::IsInsideBox(const Vec3& point) const {
  // The box is centred on the origin. With default tolerances its half edge is ten times the
  // model's size.
  const Interval edge{-header.tolerances.halfEdge, header.tolerances.halfEdge};
  return edge.Contains(point.x) && edge.Contains(point.y) && edge.Contains(point.z);
}

}  // namespace quilmora::v4
