// transmit.cpp: a transmit file, text or binary, received into a fresh kernel store.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "common/byte_cursor.h"
#include "kernel/store/error.h"
#include "kernel/transmit/transmit.h"
#include "nurbs/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora;
  kernel::Store store;
  kernel::AttributeDefinitions definitions(store);
  // These are how a damaged file is refused; anything else escapes and is a fault.
  try {
    std::vector<std::string> notes;
    std::ignore = kernel::transmit::ReadParts({data, size}, store, definitions, notes);
  } catch (const kernel::KernelError&) {
  } catch (const nurbs::Error&) {
  } catch (const FormatError&) {
  }
  return 0;
}
