// library_state.cpp: holds the library state.
#include "model-v5/documents/library_state.h"

#include <atomic>

namespace quilmora::v5 {
namespace {

std::atomic<int> state = library_state::kClear;

}  // namespace

int C5GetLibraryState() { return state; }

int C5SetLibraryState(int code) {
  // Parts opened side by side set it at once.
  int was = state;
  while (!state.compare_exchange_weak(was, library_state::Combine(was, code))) {
  }
  return code;
}

}  // namespace quilmora::v5
