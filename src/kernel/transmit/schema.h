// schema.h: the node types of transmit files, and the fields of each.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::kernel::transmit {

// Files may describe further types of their own, which are read and ignored.
enum class NodeType {
  kTerminator = 1,
  kAssembly = 10,
  kInstance = 11,
  kBody = 12,
  kShell = 13,
  kFace = 14,
  kLoop = 15,
  kEdge = 16,
  kFin = 17,
  kVertex = 18,
  kRegion = 19,
  kPoint = 29,
  kLine = 30,
  kCircle = 31,
  kEllipse = 32,
  kIntersection = 38,
  kChart = 40,
  kLimit = 41,
  kVertices = 45,
  kPlane = 50,
  kCylinder = 51,
  kCone = 52,
  kSphere = 53,
  kTorus = 54,
  kBlend = 56,
  kBlendBound = 59,
  kOffset = 60,
  kSwept = 67,
  kSpun = 68,
  kList = 70,
  kListBlock = 74,
  kDefinitionName = 79,
  kDefinition = 80,
  kAttribute = 81,
  kIntegers = 82,
  kReals = 83,
  kCharacters = 84,
  kPoints = 85,
  kVectors = 86,
  kAxes = 87,
  kTags = 88,
  kDirections = 89,
  kGroup = 90,
  kGroupMember = 91,
  kUnicode = 98,
  kFieldNames = 99,
  kTransform = 100,
  kWorld = 101,
  kKey = 102,
  kBSurface = 124,
  kSurfaceData = 125,
  kNurbsSurface = 126,
  kMultiplicities = 127,
  kKnots = 128,
  kTrimmedCurve = 133,
  kBCurve = 134,
  kCurveData = 135,
  kNurbsCurve = 136,
  kSpCurve = 137,
  kGeometricOwner = 141,
  kHelixSurfaceForm = 163,
  kPartBlock = 176,
  kHelixCurveForm = 184,
};

enum class BodyKind { kSolid = 1, kWire = 2, kSheet = 3, kGeneral = 6 };

// The format's letter for each way of storing a value.
enum class Kind : char {
  kByte = 'u',
  kShort = 'n',
  kUtf16 = 'w',
  kInteger = 'd',
  kTag = 't',
  kPointer = 'p',
  kReal = 'f',
  kCharacter = 'c',
  kLogical = 'l',
  kInterval = 'i',
  kVector = 'v',
  kChartPoint = 'h',
  kBox = 'b',
};

// How many numbers a value of this kind is; 0 for a letter that is no kind. Inline: the writer
// asks it for every field of every node.
constexpr int WidthOf(Kind kind) {
  switch (kind) {
    case Kind::kInterval:
      return 2;
    case Kind::kVector:
    case Kind::kChartPoint:
      return 3;
    case Kind::kBox:
      return 6;
    case Kind::kByte:
    case Kind::kShort:
    case Kind::kUtf16:
    case Kind::kInteger:
    case Kind::kTag:
    case Kind::kPointer:
    case Kind::kReal:
    case Kind::kCharacter:
    case Kind::kLogical:
      return 1;
  }
  return 0;
}

struct Field {
  static constexpr int kScalar = 0, kVariable = 1;

  std::string name;
  Kind kind = Kind::kPointer;
  int count = kScalar;   // Otherwise the fixed number of values.
  int pointerClass = 0;  // Only needed to describe the field in a file.
  int offset = 0;        // Of its first number among those of a node.
};

// The fields of one layout that were asked for by a literal name, by the address of its text:
// a writer names a few fields of each node, and comparing names took a third of its time. Several
// threads may ask at once. A copy starts empty.
class FieldMemo {
 public:
  FieldMemo() = default;
  FieldMemo(const FieldMemo&) {}
  FieldMemo& operator=(const FieldMemo&) {
    Clear();
    return *this;
  }

  // The index of the field kept for this text; negative if there is none.
  int Find(const char* literal) const {
    const std::uint64_t entry = EntryFor(literal).load(std::memory_order_relaxed);
    return (entry & kAddressMask) == Address(literal) && entry != 0
               ? static_cast<int>(entry >> kAddressBits)
               : -1;
  }
  void Keep(const char* literal, std::size_t field) {
    if (field >= (std::uint64_t{1} << (64 - kAddressBits))) return;
    EntryFor(literal).store(Address(literal) | std::uint64_t{field} << kAddressBits,
                            std::memory_order_relaxed);
  }
  void Clear() {
    for (auto& entry : entries_) entry.store(0, std::memory_order_relaxed);
  }

 private:
  // User space addresses take fewer bits; the rest holds the field.
  static constexpr int kAddressBits = 48;
  static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kAddressBits) - 1;
  static std::uint64_t Address(const char* literal) {
    return reinterpret_cast<std::uintptr_t>(literal) & kAddressMask;
  }
  const std::atomic<std::uint64_t>& EntryFor(const char* literal) const {
    return entries_[(Address(literal) * 0x9E3779B97F4A7C15) >> 59];
  }
  std::atomic<std::uint64_t>& EntryFor(const char* literal) {
    return entries_[(Address(literal) * 0x9E3779B97F4A7C15) >> 59];
  }

  std::array<std::atomic<std::uint64_t>, 32> entries_{};
};

// Only the last field may be variable.
struct Layout {
  NodeType type;
  std::vector<Field> fields;
  int fixedSize = 0;  // Numbers before the variable field.
  mutable FieldMemo literals;

  bool IsVariable() const { return !fields.empty() && fields.back().count == Field::kVariable; }
  // Sets the offsets and the size.
  void Measure();
};

// Of schema 13006, against which files describe their own; null if it has no such type.
const Layout* BaseLayout(NodeType type);

// How a written type differs from the base. Each letter keeps (C) or drops (D) a base field, or
// inserts (I) or appends (A) the next of `added`.
struct LayoutEdit {
  std::string_view script;
  std::vector<Field> added;
};

const Layout& WrittenLayout(NodeType type);
// Null if the type is written with its base layout.
const LayoutEdit* WrittenEdit(NodeType type);

}  // namespace quilmora::kernel::transmit
