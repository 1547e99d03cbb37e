// inferred.cpp: the project flags, whose lengths are known for every release and whose texts were
// read from documents of V5R19 to V5R26.
#include "writer-v5/document/inferred.h"

#include <fmt/core.h>

#include <span>

namespace quilmora::writer::inferred {
namespace {

// Builds the lists of flag texts for documents and containers, and encodes a joined list with a
// running XOR. Parts and their containers share one list builder and differ in how many releases
// they ask for, while the other lists are short.
std::vector<std::string> PartFlags(int flaggedReleases) {
  std::vector<std::string> flags{"Part CXR1 WEEK 52 livraison 19 decembre"};
  const auto add = [&flags](int release) { flags.push_back(fmt::format("Part V5R{}", release)); };
  for (int release = 2; release <= 8; ++release) add(release);
  flags.insert(flags.end(), {"V5R8_SP1", "V5R8_SP3"});
  add(9);
  // The count must lie between 0 and the size of kFlaggedReleases, since first() takes it
  // unchecked; the list ends up with 11 flags more than the count.
  for (const int release :
       std::span(kFlaggedReleases).first(static_cast<std::size_t>(flaggedReleases)))
    add(release);
  return flags;
}

}  // namespace

std::vector<std::string> DocumentFlags(DocumentKind kind, const DocumentRelease& release) {
  auto flags =
      kind == DocumentKind::kPart ? PartFlags(release.projectFlags) : ProductContainerFlags();
  flags.insert(flags.end(), {"CompoundFlagOn", "R5_DocId_Flags"});
  return flags;
}

std::vector<std::string> ProductContainerFlags() { return {"Product CXR4"}; }

std::vector<std::string> MaterialContainerFlags() { return {"Material V5R11GA"}; }

std::vector<std::string> CameraContainerFlags() { return {"Camera V5R12"}; }

std::vector<std::string> PartContainerFlags(const DocumentRelease& release) {
  return PartFlags(ContainerProjectFlags(release));
}

std::vector<std::string> ShownBodiesFlags(const DocumentRelease& release) {
  std::vector<std::string> flags{"SeeBodyCont V5R10"};
  if (release.HasCompactStorageProperties()) flags.emplace_back("SeeBodyCont V5R17");
  return flags;
}

Bytes Scramble(std::string_view text) {
  Bytes scrambled;
  // The chain runs on the plain characters, not the scrambled ones: "AB" gives BE 03 in hex, and
  // reading it back needs each character before the next.
  std::uint8_t previous = 0xFF;
  for (const std::uint8_t character : AsBytes(text)) {
    scrambled.push_back(character ^ previous);
    previous = character;
  }
  return scrambled;
}

}  // namespace quilmora::writer::inferred
