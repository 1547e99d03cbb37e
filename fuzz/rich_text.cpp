// rich_text.cpp: the RTF of an annotation text, read afresh and then with the state it left.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "model-v5/annotation/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::v5::annotation;
  quilmora::fuzz::FuzzInput input(data, size);
  const bool symbolMode = input.Take() % 2 == 0;
  const quilmora::Bytes rest = input.Rest();
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
  CC5RtfParser parser;
  TextStyle style;
  const RichText first = parser.Parse(text, &style, symbolMode);
  if (first.symbols.size() != first.chars.size()) __builtin_trap();
  parser.ParsePlain(text);
  return 0;
}
