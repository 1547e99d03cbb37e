// byte_cursor.cpp: the failure path, kept out of line so that reads stay small.
#include "common/byte_cursor.h"

namespace quilmora {

FormatError::FormatError(std::size_t offset, std::string_view problem)
    : std::runtime_error("byte " + std::to_string(offset) + ": " + std::string(problem)) {}

void ByteCursor::Fail(std::string_view problem) const {
  throw FormatError(origin_ + position_, problem);
}

}  // namespace quilmora
