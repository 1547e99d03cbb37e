// decoder.cpp: cards, records, index entries and element blocks, read as the format describes them.
#include "writer-v4/decoder/decoder.h"

#include <bit>
#include <stdexcept>

namespace quilmora::v4test {
namespace {

// Lengths and addresses in the format count words of 8 bytes, and a card holds ten of them. The
// readers below multiply by kWord before they touch a byte offset.
constexpr std::size_t kCard = 80, kWord = 8;
constexpr int kEntryMark = 191;
constexpr std::size_t kModelHeaderSize = 1568;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Letters stand in separate runs in EBCDIC, so each run needs its own base: 0xD3 lies in the run
// from 0xD1 and gives 'J' + 2 = 'L'. The run for S starts at 0xE2, not 0xE1.
char EbcdicToAscii(std::uint8_t byte) {
  struct Range {
    std::uint8_t first, last;
    char to;
  };
  static constexpr Range kRanges[] = {{0xC1, 0xC9, 'A'}, {0xD1, 0xD9, 'J'}, {0xE2, 0xE9, 'S'},
                                      {0x81, 0x89, 'a'}, {0x91, 0x99, 'j'}, {0xA2, 0xA9, 's'},
                                      {0xF0, 0xF9, '0'}};
  for (const Range& range : kRanges)
    if (byte >= range.first && byte <= range.last)
      return static_cast<char>(range.to + byte - range.first);
  static constexpr std::pair<std::uint8_t, char> kMarks[] = {
      {0x4B, '.'}, {0x4C, '<'}, {0x4D, '('}, {0x4E, '+'},  {0x4F, '|'}, {0x50, '&'},
      {0x5A, '!'}, {0x5B, '$'}, {0x5C, '*'}, {0x5D, ')'},  {0x5E, ';'}, {0x60, '-'},
      {0x61, '/'}, {0x6B, ','}, {0x6C, '%'}, {0x6D, '_'},  {0x6E, '>'}, {0x6F, '?'},
      {0x7A, ':'}, {0x7B, '#'}, {0x7C, '@'}, {0x7D, '\''}, {0x7E, '='}, {0x7F, '"'}};
  for (const auto& [code, mark] : kMarks)
    if (byte == code) return mark;
  // Whatever is in neither table reads as a blank, the EBCDIC blank 0x40 and zero bytes included.
  // Trimmed therefore also removes zero filler at the end of a text.
  return ' ';
}

std::string Ebcdic(ByteView bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += EbcdicToAscii(byte);
  return text;
}

// For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased.
std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

// Puts the bytes together by hand, so the result does not depend on the byte order of the host.
// The casts keep a first byte of 0x80 or more from being shifted into the sign of an int.
std::uint32_t BigU32(ByteView bytes, std::size_t at) {
  if (at + 4 > bytes.size()) Fail("a field runs past its record");
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}
// Unsigned, 0 to 65535, unlike FieldReader::I2, which gives negative numbers from 0x8000 on.
int BigU16(ByteView bytes, std::size_t at) {
  if (at + 2 > bytes.size()) Fail("a field runs past its record");
  return bytes[at] << 8 | bytes[at + 1];
}

// Walks the cards of a file.
class Deck {
 public:
  explicit Deck(ByteView file) : file_(file) {
    if (file.empty() || file.size() % kCard) Fail("not a whole number of cards");
  }

  // The view points into the bytes given to the constructor and copies nothing, so those bytes
  // must outlive it.
  ByteView Take(std::size_t size) {
    if (at_ + size > file_.size()) Fail("the file ends early");
    const ByteView taken = file_.subspan(at_, size);
    at_ += size;
    return taken;
  }
  // A start card and the record it announces, without its filler.
  ByteView Record() {
    // The length is in the first four bytes of the start card. An end card begins with 0xFFFFFFFF,
    // which reads as -1 here, so the sign alone tells the two apart.
    const std::int32_t length = static_cast<std::int32_t>(BigU32(Take(kCard), 0));
    if (length < 0) Fail("a record where an end card stands");
    const ByteView record = Take(static_cast<std::size_t>(length));
    // Filler brings the record up to whole cards: 1568 bytes leave 48 on the last card, so 32 are
    // skipped. The outer remainder turns 80 into 0 for a record that already fills its cards.
    Take((kCard - length % kCard) % kCard);
    return record;
  }
  // Looks without moving. At the end of the file it answers false instead of failing, because the
  // size is tested before the read.
  bool AtEndCard() const { return at_ + kCard <= file_.size() && BigU32(file_, at_) == 0xFFFFFFFF; }
  void EndCard() {
    if (!AtEndCard()) Fail("an end card is missing");
    at_ += kCard;
  }
  bool AtEnd() const { return at_ == file_.size(); }

 private:
  ByteView file_;
  std::size_t at_ = 0;
};

// The mark is in EBCDIC even when it announces IEEE reals, so it is converted before the
// comparison. The block must hold at least 212 bytes; both callers pass three cards, 240 bytes.
Encoding EncodingOf(ByteView headerBlock) {
  const std::string mark = Ebcdic(headerBlock.subspan(208, 4));
  if (mark == "ASCI") return Encoding::kIeee;
  if (mark == "DATA") return Encoding::kMainframe;
  Fail("the header names no encoding: " + mark);
}

// Element data opens with 16 bytes that hold its total length in words and its number of blocks.
// The total counts these 16 bytes too: a single block of 4 words needs a total of 6.
std::vector<std::pair<int, Bytes>> ReadBlocks(ByteView data, std::size_t at) {
  if (at + 16 > data.size()) Fail("element data past the data section");
  const int count = BigU16(data, at + 10);
  const std::size_t total = BigU32(data, at + 4) * kWord;
  if (at + total > data.size()) Fail("element data past the data section");
  std::vector<std::pair<int, Bytes>> blocks;
  std::size_t block = at + 16;
  for (int i = 0; i < count; ++i) {
    const int number = BigU16(data, block), kind = BigU16(data, block + 2);
    const std::size_t words = BigU32(data, block + 4);
    // Blocks are numbered from 1 without gaps. A length of 0 must be refused before the payload is
    // cut, since words - 1 is unsigned and would wrap.
    if (number != i + 1 || words < 1 || block + words * kWord > at + total)
      Fail("a block list that does not add up");
    // The length of a block includes its own 8-byte head, so a block of 4 words carries 24 bytes
    // of payload.
    const ByteView payload = data.subspan(block + kWord, (words - 1) * kWord);
    blocks.emplace_back(kind, Bytes(payload.begin(), payload.end()));
    block += words * kWord;
  }
  // The loop has already refused blocks that overrun the total; this refuses a total that leaves
  // bytes over.
  if (block != at + total) Fail("element data longer than its blocks");
  return blocks;
}

constexpr std::size_t kFormatByte = 215;

// Reads three header cards and then three records: model header, data and index. It stops before
// the end card, which the caller must take. The pointer may be null; an export file has its format
// byte read from the file's own header instead.
DecodedModel ReadModel(Deck& deck, bool inExport, int* formatByte = nullptr) {
  const ByteView headerBlock = deck.Take(3 * kCard);
  if (formatByte) *formatByte = headerBlock[kFormatByte];
  const std::string title = Trimmed(Ebcdic(headerBlock.first(kCard)));
  const Encoding encoding = EncodingOf(headerBlock);
  if (deck.Record().size() != kModelHeaderSize) Fail("the model header is not 1568 bytes");
  // The order of the two declarators is the order in the file: data first, then index.
  const ByteView data = deck.Record(), index = deck.Record();
  const std::string dataMark = inExport ? std::string(kWord, '\0') : "TCX-2811";
  const std::string indexMark = inExport ? std::string(kWord, '\0') : "TCX-1966";
  // The mark is the last word of the record. It is checked and then cut off, so DecodedModel sees
  // only content and its walk over the index ends exactly at the last entry.
  if (data.size() < kWord || AsText(data.last(kWord)) != dataMark) Fail("the data has no mark");
  if (index.size() < kWord || AsText(index.last(kWord)) != indexMark) Fail("the index has no mark");
  return DecodedModel(title, encoding, Bytes(data.begin(), data.end() - kWord),
                      Bytes(index.begin(), index.end() - kWord));
}

// Horner's rule, with the constant coefficient first. Coefficients 1, 2, 3 at t = 2 give 3, then 3
// * 2 + 2 = 8, then 8 * 2 + 1 = 17.
Vec3 Interpolated(std::span<const Vec3> points, double t) {
  Vec3 sum;
  for (std::size_t k = points.size(); k-- > 0;) sum = sum * t + points[k];
  return sum;
}

}  // namespace

// Gives the first block of the kind, or null. The pointer leads into this element's own list and
// lasts no longer than that.
const Bytes* DecodedElement::Block(int kind) const {
  for (const auto& [blockKind, bytes] : blocks)
    if (blockKind == kind) return &bytes;
  return nullptr;
}

// Keeps the order of the links. LoopsOf cuts its loops by that order, and other callers take the
// first target.
std::vector<int> DecodedElement::Targets(int kind) const {
  std::vector<int> targets;
  for (const Link& link : links)
    if (link.kind == kind) targets.push_back(link.target);
  return targets;
}

// The top bit says whether a colour is set at all. Bits 16 to 22 hold the number less one: flags
// of 0x80040000 give 4 + 1 = 5.
std::optional<int> DecodedElement::Colour() const {
  if (!(flags >> 31)) return std::nullopt;
  return static_cast<int>(flags >> 16 & 0x7F) + 1;
}

// Reads at most 8 bytes, highest first, and moves on only after the bounds check, so a failed read
// leaves the position as it was.
std::uint64_t FieldReader::Big(std::size_t size) {
  if (at_ + size > bytes_.size()) Fail("a field runs past its block");
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes_[at_ + i];
  at_ += size;
  return value;
}

int FieldReader::I2() { return static_cast<std::int16_t>(Big(2)); }
std::uint32_t FieldReader::U4() { return static_cast<std::uint32_t>(Big(4)); }

// IBM hexadecimal reals: a sign, a power of 16 biased by 64, and a fraction below 1.
double FieldReader::R4() {
  const std::uint32_t bits = static_cast<std::uint32_t>(Big(4));
  if (encoding_ == Encoding::kIeee) return std::bit_cast<float>(bits);
  // 0x41100000 has exponent 65 and fraction 0x100000, or 2^20. The power of two is 4 * (65 - 64) -
  // 24 = -20, so the value is 1. The -24 makes a fraction out of the 24-bit integer.
  const double magnitude =
      std::ldexp(bits & 0xFFFFFF, 4 * (static_cast<int>(bits >> 24 & 0x7F) - 64) - 24);
  return bits >> 31 ? -magnitude : magnitude;
}

double FieldReader::R8() {
  const std::uint64_t bits = Big(8);
  if (encoding_ == Encoding::kIeee) return std::bit_cast<double>(bits);
  // As in R4, but with a fraction of 56 bits. A double keeps 53, so up to three of the lowest bits
  // can be rounded away; compare such values with a tolerance.
  const double magnitude = std::ldexp(static_cast<double>(bits & 0xFFFFFFFFFFFFFF),
                                      4 * (static_cast<int>(bits >> 56 & 0x7F) - 64) - 56);
  return bits >> 63 ? -magnitude : magnitude;
}

// Text follows the encoding of the model, unlike the title, which ReadModel always converts from
// EBCDIC.
std::string FieldReader::Text(std::size_t size) {
  if (at_ + size > bytes_.size()) Fail("a text runs past its block");
  const ByteView bytes = ByteView(bytes_).subspan(at_, size);
  at_ += size;
  return encoding_ == Encoding::kMainframe ? Ebcdic(bytes) : std::string(AsText(bytes));
}

void FieldReader::Skip(std::size_t size) {
  if (at_ + size > bytes_.size()) Fail("a field runs past its block");
  at_ += size;
}

Vec3 Span3::At(double t) const { return Interpolated(coefficients, t); }

Vec2 PatchSpan::At(double t) const {
  Vec2 sum;
  for (std::size_t k = coefficients.size(); k-- > 0;) sum = sum * t + coefficients[k];
  return sum;
}

// Coefficients run through the powers of u first: number j * orderU + i belongs to u^i * v^j. Each
// row is evaluated at u, and the results are then the coefficients of a polynomial in v.
Vec3 Patch::At(Vec2 uv) const {
  std::vector<Vec3> rows;
  for (int j = 0; j < orderV; ++j)
    rows.push_back(Interpolated(std::span(coefficients).subspan(j * orderU, orderU), uv.x));
  return Interpolated(rows, uv.y);
}

// The whole part of each parameter picks the patch and the rest is the place within it. The clamp
// keeps the far border on the last patch: with countU = 3, u = 3 gives patch 2 at 1.0.
Vec3 Surface::At(Vec2 uv) const {
  const int i = std::clamp(static_cast<int>(std::floor(uv.x)), 0, countU - 1);
  const int j = std::clamp(static_cast<int>(std::floor(uv.y)), 0, countV - 1);
  // Patches are stored with v running fastest, the opposite of the coefficients inside a patch.
  return patches.at(i * countV + j).At({uv.x - i, uv.y - j});
}

// Walks the index entry by entry and copies each element's blocks out of the data, so neither
// buffer is kept. Whatever does not agree throws, and no half-read model comes into being.
DecodedModel::DecodedModel(std::string title, Encoding encoding, Bytes data, Bytes index)
    : title_(std::move(title)), encoding_(encoding) {
  for (std::size_t at = 0; at < index.size();) {
    const int words = BigU16(index, at);
    // Five words are the fixed part of an entry, up to the links at byte 40. The lower limit also
    // makes sure that the walk moves forward.
    if (BigU16(index, at + 2) != kEntryMark || words < 5) Fail("an index entry without its mark");
    const int typeWord = BigU16(index, at + 4);
    // A position is the entry's word number in the index, from 1: after a first entry of 7 words
    // the next element is at 8. In the type word, 0x0283 means type 2, subtype 3, current.
    DecodedElement element{.position = static_cast<int>(at / kWord + 1),
                           .type = typeWord >> 8,
                           .subtype = typeWord & 0x7F,
                           .isCurrent = (typeWord & 0x80) != 0,
                           .flags = BigU32(index, at + 12),
                           .layer = index.at(at + 10),
                           .previous = static_cast<int>(BigU32(index, at + 24) & 0xFFFFFF),
                           .next = static_cast<int>(BigU32(index, at + 28) & 0xFFFFFF)};
    if (static_cast<int>(BigU32(index, at + 36)) != element.position)
      Fail("an index entry that names another position");
    const int linkCount = BigU16(index, at + 32);
    // Links take 4 bytes, two to a word, and an odd one still uses a whole word: 3 links need 2
    // words, which makes an entry of 7.
    if ((linkCount + 1) / 2 != words - 5) Fail("an index entry whose links do not fill it");
    for (int i = 0; i < linkCount; ++i) {
      const std::uint32_t word = BigU32(index, at + 40 + 4 * i);
      element.links.push_back({static_cast<int>(word >> 24), static_cast<int>(word & 0xFFFFFF)});
    }
    // The address counts words from 1. An address of 0 wraps to a huge offset, which the bounds
    // check below refuses.
    const std::size_t dataAt = (BigU32(index, at + 20) - 1) * kWord;
    if (dataAt + 4 > data.size() || static_cast<int>(BigU32(data, dataAt)) != element.position)
      Fail("element data that names another element");
    if (BigU32(index, at + 16) >> 24 != 1) Fail("element data that was not numbered once");
    element.blocks = ReadBlocks(data, dataAt);
    elements_.emplace(element.position, std::move(element));
    at += words * kWord;
  }
  // A second pass, because links and rings may point to entries further on. After it, the target
  // of a link can be looked up without a check that it exists.
  for (const auto& [position, element] : elements_) {
    for (const Link& link : element.links)
      if (!elements_.contains(link.target)) Fail("a link to no element");
    if (!elements_.contains(element.previous) || !elements_.contains(element.next))
      Fail("an owner ring through no element");
  }
}

const DecodedElement& DecodedModel::operator[](int position) const {
  const auto found = elements_.find(position);
  if (found == elements_.end()) Fail("no element at " + std::to_string(position));
  return found->second;
}

std::vector<int> DecodedModel::OfType(int type) const {
  std::vector<int> found;
  for (const auto& [position, element] : elements_)
    if (element.type == type) found.push_back(position);
  return found;
}

// A missing block is an error here, whereas Name takes a missing block as an empty name.
FieldReader DecodedModel::Fields(int position, int kind) const {
  const Bytes* block = (*this)[position].Block(kind);
  if (!block) Fail("element " + std::to_string(position) + " has no block " + std::to_string(kind));
  return {*block, encoding_};
}

std::string DecodedModel::Name(int position) const {
  const Bytes* block = (*this)[position].Block(1);
  if (!block) return {};
  return Trimmed(Fields(position, 1).Text(block->size()));
}

Vec3 DecodedModel::Point(int position) const {
  FieldReader fields = Fields(position, 2);
  const double x = fields.R8(), y = fields.R8();
  return {x, y, fields.R8()};
}

Plane DecodedModel::PlaneOf(int position) const {
  FieldReader fields = Fields(position, 2);
  std::array<Vec3, 3> columns;  // Stored by rows.
  // The file holds the first coordinate of all three vectors, then the second, then the third, so
  // the axis must be the outer loop.
  for (int axis = 0; axis < 3; ++axis)
    for (Vec3& column : columns) column[axis] = fields.R8();
  return {columns[0], columns[1], columns[2]};
}

// Here t runs from 0 to 1 over the whole curve, whatever its kind. The position may be that of the
// data element itself or of a curve, whose first family link then leads to the data.
Vec3 DecodedModel::CurveAt(int position, double t) const {
  const DecodedElement& element = (*this)[position];
  const bool isData = element.type >= type::kLineData && element.type <= type::kConicData;
  const std::vector<int> family = element.Targets(kFamilyLink);
  if (!isData && family.empty()) Fail("a curve without its data");
  const int data = isData ? position : family.front();
  switch ((*this)[data].type) {
    case type::kLineData: {
      // Block 3 holds the limits and block 2 the direction, then the base point. With limits 2 and
      // 6, t = 0.25 stands for 3 times the direction from the base.
      FieldReader range = Fields(data, 3), line = Fields(data, 2);
      const double low = range.R8(), high = range.R8();
      Vec3 direction, base;
      for (int i = 0; i < 3; ++i) direction[i] = line.R8();
      for (int i = 0; i < 3; ++i) base[i] = line.R8();
      return base + (low + t * (high - low)) * direction;
    }
    case type::kCurveData: {
      FieldReader fields = Fields(data, 2);
      const int count = fields.I2();
      fields.Skip(6);
      std::vector<Span3> spans;
      for (int s = 0; s < count; ++s) {
        fields.I2();
        const int order = fields.I2();
        fields.Skip(4);
        Span3& span = spans.emplace_back();
        span.coefficients.resize(order);
        // Coefficients are stored by axis: all of x, then all of y, then all of z.
        for (int axis = 0; axis < 3; ++axis)
          for (Vec3& c : span.coefficients) c[axis] = fields.R8();
        fields.Skip(6 * 4);
      }
      // Each span gets an equal share of t: with 4 spans, t = 0.6 gives 2.4, which is span 2 at
      // 0.4. For t = 1 the clamp gives the last span at 1.0.
      const double at = t * count;
      const int s = std::clamp(static_cast<int>(at), 0, count - 1);
      return spans.at(s).At(at - s);
    }
    case type::kConicData: {
      FieldReader fields = Fields(data, 2);
      double values[7];
      for (double& value : values) value = fields.R8();
      const auto [e, uc, vc, a, phi, low, high] = values;
      // The smaller half axis below needs e < 1: e = 0.6 and a = 5 give b = 4, and e = 0 gives a
      // circle.
      if (e >= 1) Fail("only circles and ellipses are read");
      const double angle = low + t * (high - low), b = a * std::sqrt(1 - e * e);
      const Vec2 local{a * std::cos(angle), b * std::sin(angle)};
      // The ellipse is turned by phi about its own centre; the centre is added only afterwards, in
      // the coordinates of the plane.
      const Vec2 turned{local.x * std::cos(phi) - local.y * std::sin(phi),
                        local.x * std::sin(phi) + local.y * std::cos(phi)};
      const std::vector<int> planes = (*this)[data].Targets(kPlaneLink);
      if (planes.empty()) Fail("a conic without its plane");
      return PlaneOf(planes.front()).At(Vec2{uc, vc} + turned);
    }
    default:
      Fail("not a curve's data");
  }
}

// Reads a surface once and keeps it by position, since evaluating a boundary curve asks for its
// surface at every point.
const Surface& DecodedModel::SurfaceOf(int position) const {
  if (const auto found = surfaces_.find(position); found != surfaces_.end()) return found->second;
  FieldReader fields = Fields(position, 2);
  // Braces fix the order of the two reads, countU before countV. As arguments of an ordinary call
  // their order would be unspecified.
  Surface surface{fields.I2(), fields.I2()};
  fields.Skip(4 + 6 * 4);
  for (int i = 0; i < surface.countU * surface.countV; ++i) {
    const int words = fields.I2();
    Patch patch{fields.I2(), fields.I2()};
    // Each coefficient takes three reals, and the five other words are the patch's 40-byte head,
    // this length included. A patch of 4 by 4 has 3 * 16 + 5 = 53 words.
    if (words != 3 * patch.orderU * patch.orderV + 5) Fail("a patch of the wrong length");
    fields.Skip(10 + 6 * 4);
    patch.coefficients.resize(patch.orderU * patch.orderV);
    for (int axis = 0; axis < 3; ++axis)
      for (Vec3& c : patch.coefficients) c[axis] = fields.R8();
    surface.patches.push_back(std::move(patch));
  }
  // Returns a reference to the stored copy, not to the local surface, which ends here.
  return surfaces_[position] = surface;
}

std::vector<PatchSpan> DecodedModel::BoundarySpans(int position) const {
  FieldReader fields = Fields(position, 2);
  const int count = fields.I2();
  fields.Skip(6);
  std::vector<PatchSpan> spans;
  for (int s = 0; s < count; ++s) {
    const int words = fields.I2(), order = fields.I2();
    // Two reals for each coefficient and a head of 16 bytes: a span of order 4 has 10 words.
    if (words != 2 * order + 2) Fail("a boundary span of the wrong length");
    fields.Skip(4);
    PatchSpan& span = spans.emplace_back();
    span.patchU = fields.I2();
    span.patchV = fields.I2();
    fields.Skip(4);
    span.coefficients.resize(order);
    for (int axis = 0; axis < 2; ++axis)
      for (Vec2& c : span.coefficients) c[axis] = fields.R8();
  }
  return spans;
}

// Here t counts spans, unlike in CurveAt: 2.5 is the middle of the third span. A plane link
// decides first; without one, the first plain link must lead to the surface.
Vec3 DecodedModel::BoundaryAt(int position, double t) const {
  const std::vector<PatchSpan> spans = BoundarySpans(position);
  const int s = std::clamp(static_cast<int>(std::floor(t)), 0, static_cast<int>(spans.size()) - 1);
  const PatchSpan& span = spans.at(s);
  const Vec2 local = span.At(t - s);
  const DecodedElement& element = (*this)[position];
  if (const std::vector<int> planes = element.Targets(kPlaneLink); !planes.empty())
    return PlaneOf(planes.front()).At(local);
  const std::vector<int> supports = element.Targets(kPlainLink);
  if (supports.empty()) Fail("a boundary curve without its support");
  // Patch numbers count from 1 and Surface::At from 0: patchU = 2 with a local 0.25 gives u =
  // 1.25, which is in the second patch.
  return SurfaceOf(supports.front()).At({span.patchU - 1 + local.x, span.patchV - 1 + local.y});
}

std::vector<int> DecodedModel::FacesOf(int position) const {
  const DecodedElement& element = (*this)[position];
  if (element.type != type::kSolid) return element.Targets(kPlainLink);
  constexpr int kShellLink = 22;
  // The loops only search for the first shell: companions without one are passed over, and the
  // first found returns at once.
  for (const int companion : element.Targets(kFamilyLink))
    for (const int shell : (*this)[companion].Targets(kShellLink))
      return (*this)[shell].Targets(kPlainLink);
  Fail("a solid without its shell");
}

// The block holds the number of loops and then the size of each, while the curves are the face's
// plain links in order. Sizes 4 and 1 give links 0 to 3 and link 4. The sizes must use up the
// links exactly.
std::vector<std::vector<int>> DecodedModel::LoopsOf(int face) const {
  FieldReader fields = Fields(face, 2);
  const std::vector<int> boundaries = (*this)[face].Targets(kPlainLink);
  std::vector<std::vector<int>> loops(fields.I2());
  std::size_t next = 0;
  for (std::vector<int>& loop : loops) {
    const int count = fields.I2();
    if (count < 1 || next + count > boundaries.size()) Fail("loops that the links do not hold");
    loop.assign(boundaries.begin() + next, boundaries.begin() + next + count);
    next += count;
  }
  if (next != boundaries.size()) Fail("links that the loops do not hold");
  return loops;
}

// Follows the first edge link of each member until it is back at the start, which comes first in
// the result. A boundary linked to itself is a ring of one.
std::vector<int> DecodedModel::EdgeRing(int boundary) const {
  std::vector<int> ring{boundary};
  for (;;) {
    const std::vector<int> next = (*this)[ring.back()].Targets(kEdgeLink);
    if (next.empty()) Fail("a ring member without its ring");
    if (next.front() == boundary) return ring;
    // A chain such as 1, 2, 3, 2 never returns to 1, so meeting any earlier member again must stop
    // the walk.
    if (std::ranges::count(ring, next.front()) || ring.size() > elements_.size())
      Fail("an edge ring that does not close");
    ring.push_back(next.front());
  }
}

std::array<int, 3> DecodedModel::TableColour(int number) const {
  constexpr int kStandards = 202, kTableBlock = 17, kFixedColours = 5;
  constexpr std::size_t kHeaderBytes = 32, kEntryBytes = 4;
  const std::vector<int> standards = OfType(kStandards);
  if (standards.size() != 1) Fail("not one element of graphic standards");
  const Bytes* table = (*this)[standards[0]].Block(kTableBlock);
  // Colours 1 to 5 have no entry, so colour 6 is at byte 32 and colour 7 at 36. For a smaller
  // number the unsigned offset wraps; the check below refuses the number before the offset is
  // used.
  const std::size_t at = kHeaderBytes + (number - kFixedColours - 1) * kEntryBytes;
  if (!table || number <= kFixedColours || at + kEntryBytes > table->size())
    Fail("no colour " + std::to_string(number) + " in the table");
  // Past its header the table is bytes: blue, then green and red in the two halves of a byte.
  const std::uint8_t blue = (*table)[at + 2], greenAndRed = (*table)[at + 3];
  // The order returned is red, green, blue: 0x3F in the shared byte gives red 15 and green 3.
  return {greenAndRed & 0xF, greenAndRed >> 4, blue};
}

DecodedFile DecodeModelFile(ByteView file) {
  Deck deck(file);
  DecodedFile decoded;
  decoded.models.push_back(ReadModel(deck, false, &decoded.formatByte));
  // One end card closes the model and the second closes the file.
  deck.EndCard();
  deck.EndCard();
  if (!deck.AtEnd()) Fail("more after the end cards");
  return decoded;
}

DecodedFile DecodeExportFile(ByteView file) {
  constexpr std::string_view kExportTitle = ".CATIA PROJECT TO PROJECT EXPORTATION REPORT";
  Deck deck(file);
  DecodedFile decoded;
  const ByteView header = deck.Take(3 * kCard);
  decoded.exportTitle = Trimmed(Ebcdic(header.first(kCard)));
  decoded.formatByte = header[kFormatByte];
  if (decoded.exportTitle != kExportTitle) Fail("not an export file");
  // Called only for its check that the header names a known encoding. Each model carries its own
  // header, and that one decides how it is read.
  EncodingOf(header);
  deck.Record();
  deck.EndCard();
  // After the end card of a model, another end card means that no model follows. If the file stops
  // short instead, AtEndCard is false and ReadModel fails, so the loop cannot run on.
  while (!deck.AtEndCard()) {
    decoded.models.push_back(ReadModel(deck, true));
    deck.EndCard();
  }
  deck.EndCard();
  if (!deck.AtEnd()) Fail("more after the final end card");
  return decoded;
}

}  // namespace quilmora::v4test
