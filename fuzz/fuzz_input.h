// fuzz_input.h: the few settings that a target takes from the head of its input.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/bytes.h"

namespace quilmora::fuzz {

// Some readers need to be told what their caller knows, such as a release. Those targets take it
// from the first bytes, which the seeds set to what their document said.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The next setting byte, or 0 once the input is used up.
  std::uint8_t Take() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  // What follows the settings.
  Bytes Rest() const { return Bytes(data_, data_ + size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace quilmora::fuzz
