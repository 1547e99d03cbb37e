// value_types.h: the type codes that a specification stream stores for attributes and literals,
// one list for reading and writing.
#pragma once
#include <cstdint>

namespace quilmora::v5 {

// Named after what real files hold under each code. A stream may store a code missing here, whose
// value no reader takes.
enum class ValueType : std::uint8_t {
  kDouble = 0x07,
  kBoolean = 0x08,  // An attribute's flag, 0 or 1 ("Activity2", "Smooth3D").
  kOctet = 0x0A,
  kAnyObject = 0x0B,
  // A literal of an enumeration, by the number of its value; "Boolean" is one, with 1 for false
  // and 2 for true, and "PrismLimitType" another.
  kEnum = 0x11,
  kString = 0x12,
  kDimension = 0x15,  // A literal of a magnitude, such as LENGTH or ANGLE.
  kObject = 0x17,
  kExternal = 0x18,   // An object of another container or document.
  kComponent = 0x1A,  // An object that belongs to its holder, such as a feature of a list.
  kInt = 0x1C,
  kLinkText = 0x1D,
};

}  // namespace quilmora::v5
