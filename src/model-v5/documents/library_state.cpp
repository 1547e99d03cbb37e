// library_state.cpp: holds the library state.
#include "model-v5/documents/library_state.h"

#include <atomic>

namespace quilmora::v5 {
namespace {

std::atomic<int> state = library_state::kClear;

}  // namespace

int C5GetLibraryState() { return state; }

int C5SetLibraryState(int code) {
  state = library_state::Combine(state, code);
  return code;
}

}  // namespace quilmora::v5
