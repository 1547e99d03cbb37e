// images.cpp: numbers the elements, and writes their index entries and data.
#include "writer-v4/files/images.h"

#include "writer-v4/files/layouts.h"

namespace quilmora::v4 {
namespace {

// Gives each used element its place in the data and index records, then writes the model's three
// records. Elements point at each other forwards and backwards, so Numbering settles all positions
// before a byte is written. The writers must then follow the same orders and produce just the
// sizes that Numbering counted, or the positions in the file point at the wrong words. Count and
// Marked refuse what does not fit its field.
constexpr std::size_t kEntryHeaderWords = 5;
constexpr std::uint16_t kEntryKind = 191, kCurrentMark = 0x80, kClosingMark = 0x8000;

std::size_t EntryWords(const V4ElementRow& row) {
  // The fixed part of WriteEntry is 40 bytes, 5 words of 8. Links take 4 bytes each, two to a
  // word, so 3 links make an entry of 7 words.
  return kEntryHeaderWords + (row.links.size() + 1) / 2;
}

std::uint16_t Count(std::size_t count) {
  // 65535 still passes; 65536 is refused instead of being cut to 0.
  Require(std::in_range<std::uint16_t>(count), Code::kTooLarge);
  return static_cast<std::uint16_t>(count);
}

// A position or length of 24 bits under a byte of another meaning.
std::uint32_t Marked(std::uint8_t mark, std::size_t value) {
  // Without this limit a value of 16777216 or more would spill into the mark's byte.
  Require(value < 1u << 24, Code::kTooLarge);
  return static_cast<std::uint32_t>(mark << 24 | value);
}

class Numbering {
 public:
  // Element numbers start at 1 and index places_ directly, hence one slot more than the last
  // number; slot 0 stays unused.
  explicit Numbering(const Model& model) : model_(model), places_(model.LastElement() + 1) {
    for (Element element = 1; element <= model.LastElement(); ++element)
      if (model[element].isUsed) indexOrder.push_back(element);
    dataOrder = indexOrder;
    // Moves the master's data behind that of all others, which keep their order. The index keeps
    // the order of the numbers.
    std::ranges::stable_partition(dataOrder, [](Element e) { return e != skeleton::kMaster; });

    for (const Element element : indexOrder) {
      // The place is noted before the size is added: if the first entry takes 7 words, it is at 1
      // and the second at 8.
      places_[element].index = Marked(0, indexWords + 1);
      indexWords += EntryWords(model[element]);
    }
    for (const Element element : dataOrder) {
      places_[element].data = Marked(0, dataWords + 1);
      dataWords += model[element].V4_DataWords();
    }
  }

  // Positions count words from 1. The index position is how the file names an element.
  std::uint32_t Index(Element element, Code unused = Code::kUnusedInRing) const {
    // An unused element was given no place and would be written as 0, so a link to it is refused;
    // the caller's code says which kind of link it was.
    Require(model_[element].isUsed, unused);
    return places_[element].index;
  }
  std::uint32_t Data(Element element) const { return places_[element].data; }

  std::vector<Element> indexOrder, dataOrder;
  std::size_t indexWords = 0, dataWords = 0;

 private:
  struct Place {
    std::uint32_t index = 0, data = 0;
  };

  // Held by reference, so the model must outlive the numbering and not change in the meantime.
  const Model& model_;
  std::vector<Place> places_;
};

void WriteEntry(ByteWriter& out, const V4ElementRow& row, Element element, const Numbering& at) {
  out.U16(Count(EntryWords(row)));
  out.U16(kEntryKind);
  out.U16(static_cast<std::uint16_t>(row.type) | (row.isCurrent ? kCurrentMark : 0));
  out.U16(row.type == Type::kView || row.type == Type::kDraftingPlane);
  out.Raw({0, 0, row.layer, 0});
  out.U32(row.flags);
  out.U32(Marked(1, row.V4_DataWords()));
  out.U32(at.Data(element));
  out.U32(at.Index(row.previous));
  out.U32(Marked(row.nextMark, at.Index(row.next)));
  out.U16(Count(row.links.size()));
  out.U16(Count(row.references));
  out.U32(at.Index(element));
  for (std::size_t i = 0; const auto& [kind, target] : row.links) {
    const Code unused = i++ % 2 ? Code::kUnusedSecondLink : Code::kUnusedFirstLink;
    out.U32(Marked(static_cast<std::uint8_t>(kind), at.Index(target, unused)));
  }
  // An odd last link fills half a word; the zero completes it, as EntryWords has counted.
  if (row.links.size() % 2) out.U32(0);
}

void WriteData(ByteWriter& out, const V4ElementRow& row, std::uint32_t index, Platform platform) {
  out.U32(index);
  out.U32(Marked(0, row.V4_DataWords()));
  out.U16(1 | (row.hasClosingMark ? kClosingMark : 0));
  out.U16(Count(row.blocks.size()));
  out.I32(row.sequence);
  // Each block is copied, because it is padded below and the model must stay as it is.
  for (std::size_t number = 1; Block block : row.blocks) {
    const std::size_t words = WordsFor(block.bytes.size());
    block.bytes.resize(words * kWordSize);
    out.U16(Count(number++));
    out.U16(static_cast<std::uint16_t>(block.kind));
    // The length includes the block's own head of one word: 13 bytes take 2 words and are written
    // as 3.
    out.U32(Marked(0, words + 1));
    V4_ConvertBlock({platform, block.bytes, out}, MainType(row.type), Subtype(row.type),
                    static_cast<int>(block.kind));
  }
}

}  // namespace

ModelImages V4_PrepareImages(const Model& model, Platform platform) {
  const Numbering at(model);
  ByteWriter header(ByteOrder::kBig), data(ByteOrder::kBig), index(ByteOrder::kBig);
  // The header needs the totals and the positions of the fixed elements, which exist once the
  // numbering is done.
  const Bytes record =
      HeaderImage(model.header, {at.dataWords, at.indexWords, at.Index(skeleton::kMaster),
                                 at.Index(skeleton::kDraft), at.Index(skeleton::kView),
                                 at.Index(model.masterSet), at.Index(skeleton::kAxisSystem),
                                 at.Index(skeleton::kDraftingPlane), at.Index(skeleton::kDisplay)});
  V4_ConvertModelHeader({platform, record, header});
  data.Reserve(at.dataWords * kWordSize);
  index.Reserve(at.indexWords * kWordSize);
  // Must be dataOrder, not indexOrder: the positions in the index entries were counted in that
  // order.
  for (const Element element : at.dataOrder)
    WriteData(data, model[element], at.Index(element), platform);
  for (const Element element : at.indexOrder) WriteEntry(index, model[element], element, at);
  return {header.Release(), data.Release(), index.Release()};
}

}  // namespace quilmora::v4
