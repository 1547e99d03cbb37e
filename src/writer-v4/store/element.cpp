// element.cpp: a row's blocks and links.
#include "writer-v4/store/element.h"

namespace quilmora::v4 {

// The pointer leads into `blocks`, so appending a block may invalidate it.
const Block* V4ElementRow::V4_FindBlock(BlockKind kind) const {
  const auto found = std::ranges::find(blocks, kind, &Block::kind);
  return found == blocks.end() ? nullptr : &*found;
}

void V4ElementRow::V4_ReplaceBlock(Block block) {
  auto found = std::ranges::find(blocks, block.kind, &Block::kind);
  // Appending may move the blocks, so `found` takes the iterator that emplace returns.
  if (found == blocks.end()) found = blocks.emplace(found);
  *found = std::move(block);
  // Files carry a fresh data header on such elements.
  hasClosingMark = false;
  sequence = 1;
}

// Two words for the data header, then one per block besides its padded bytes: blocks of 10 and 16
// bytes give 2 + (1 + 2) + (1 + 2) = 8.
std::size_t V4ElementRow::V4_DataWords() const {
  std::size_t words = 2;
  for (const Block& block : blocks) words += 1 + WordsFor(block.bytes.size());
  return words;
}

std::vector<Element> V4ElementRow::V4_GetLinks(LinkKind kind) const {
  std::vector<Element> targets;
  for (const Link& link : links)
    if (link.kind == kind) targets.push_back(link.target);
  return targets;
}

Element V4ElementRow::FirstLink(LinkKind kind) const {
  const auto found = std::ranges::find(links, kind, &Link::kind);
  return found == links.end() ? 0 : found->target;
}

}  // namespace quilmora::v4
