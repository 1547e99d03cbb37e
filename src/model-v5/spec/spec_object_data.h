// spec_object_data.h: a private data block of a data object, decoded into uniform lists.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model-v5/spec/spec_stream.h"

namespace quilmora::v5 {

// The four bytes of an integer that was written in full; zero for one in a compact form.
using SpecRawInt = std::array<std::uint8_t, 4>;

// Reads one compact int; returns whether it was written in full, its bytes then being in `raw`.
bool ReadIntWithBytes(CC5SpecStream& stream, int& value, SpecRawInt& raw);

// What the entries mean is for the drawing and annotation readers to say.
struct CC5SpecObjectData {
  std::string_view name;
  std::string_view className;
  int classCode = 0;  // 0 for a class that is not known.
  bool secondReferencePresent = false;

  std::vector<int> ints;
  std::vector<SpecRawInt> rawValues;
  std::vector<double> doubles;
  std::vector<std::string_view> strings;
  std::vector<ByteView> blobs;
  ByteView singleBlob;

  // From the object's link section: the ids referred to, the identifier text of each target's
  // container, and the ids inside those containers.
  std::vector<int> names;
  std::vector<std::string> referenceTexts;
  std::vector<std::size_t> referenceSizes;  // Of each stored reference that gave a text.
  std::vector<int> refs;
  // A selection-set path to elements of a shape, whose id joins `names`: the kind of element (2 a
  // face, 3 an edge between two faces, 4 a boundary) and the numbers that the shape's naming gives
  // the elements it names.
  int elementKind = 0;
  std::vector<int> elements;

  // Reads one block. False when the stream ends early; the lists then keep what was read.
  bool Decode(CC5SpecStream& stream);
};

}  // namespace quilmora::v5
