// element.h: one row of the element table, with its data blocks and links.
#pragma once
#include <memory>
#include <variant>

#include "common/bytes.h"
#include "writer-v4/geometry/conics.h"

namespace quilmora::v4 {

// A row's number, from 1. 0 is no element.
using Element = int;

// Everything in a model is measured in words.
inline constexpr std::size_t kWordSize = 8;
constexpr std::size_t WordsFor(std::size_t bytes) { return (bytes + kWordSize - 1) / kWordSize; }

// The type in the high byte and the subtype in the low.
enum class Type : std::uint16_t {
  kSet = 0x0000,
  kSolidSet = 0x0019,
  kModel = 0x0020,
  kDraft = 0x0021,
  kMaster = 0x0023,
  kDetail = 0x0025,
  kPoint = 0x0100,
  kLine = 0x0200,
  kCurve = 0x0301,
  kConic = 0x0303,
  kPlane = 0x0418,
  kSurface = 0x0500,
  kFaceOnSurface = 0x0600,
  kFaceOnPlane = 0x0601,
  kVolume = 0x0700,
  kAxisSystem = 0x0801,
  kFirstAxisSystem = 0x0803,
  kComposite = 0x0C00,
  kSkin = 0x0D00,
  kSolid = 0x1100,
  kDitto = 0x1C00,
  kView = 0x1E00,
  kDraftingPlane = 0x5301,
  kDisplay = 0xC900,
  kDetailDisplay = 0xC941,
  kStandards = 0xCA00,
  // A line, curve, conic or solid is two rows. The second, its companion, holds the geometry.
  kLineCompanion = 0xF600,
  kCurveCompanion = 0xF700,
  kConicCompanion = 0xF803,
  kBoundary = 0xF900,
  kLayerFilter = 0xFB00,
  kShell = 0xFE00,
  kSolidCompanion = 0xFE01,
  kSolidBox = 0xFF10,
};

constexpr int MainType(Type type) { return static_cast<int>(type) >> 8; }
constexpr int Subtype(Type type) { return static_cast<int>(type) & 0xFF; }
constexpr bool IsFace(Type type) {
  return type == Type::kFaceOnSurface || type == Type::kFaceOnPlane;
}
constexpr bool IsCurve(Type type) {
  return type == Type::kLine || type == Type::kCurve || type == Type::kConic;
}

enum class BlockKind : std::uint16_t {
  kName = 1,
  kMain = 2,
  kRange = 3,
  kTexts = 4,
  kView = 6,
  kWorkspaceAxes = 9,
  kSolidHistory = 11,
  kPrimitive = 14,
  kStandards = 15,
  kLineWidths = 16,
  kColourTable = 17,
  kViewFlags = 21,
  kIsoLines = 29,
  kSurfaceDisplay = 30,
  kFaceSenses = 31,
  kFaceDisplay = 32,
  kBoxPlacement = 34,
  kDetailFlag = 39,
  kMeasures = 45,
  kModelFlags = 46,
  kModelLevel = 47,
  kComment = 48,
  kDefinition = 51,
  kDetailText = 56,
  kShellDescription = 59,
  kDisplayPlacement = 107,
  kCounter = 108,
  kModelName = 117,
  kDisplayScale = 122,
  kBoxDisplay = 172,
  kDisplayParameters = 173,
  kDisplaySwitches = 177,
  kModelVersions = 200,
  kDataMark = 8583,
  kSecondDataMark = 8584,
};

// A little-endian image, padded with zeros to whole words when it is written.
struct Block {
  BlockKind kind;
  Bytes bytes;
};

enum class LinkKind : std::uint8_t {
  kPlain = 0,
  kSolidBox = 6,
  kShell = 22,
  kPlane = 24,
  kWorkspace = 80,
  kOwnDetail = 84,
  kFamily = 122,  // The ring of a row and its companion, or of a workspace and its sets.
  kEdge = 124,    // The ring of an edge's boundary curves and its curve's companion.
};

// A ring takes a pair of links: next, then previous.
struct Link {
  LinkKind kind;
  Element target;
};

// Values of the flag word, which holds the graphic attributes.
namespace flags {
inline constexpr std::uint32_t kDefault = 0x67000200;
inline constexpr std::uint32_t kUnseen = 0x01000200;  // Neither shown nor pickable.
inline constexpr std::uint32_t kUnpickable = 0x45000200;
inline constexpr std::uint32_t kDashed = 0x20;
inline constexpr std::uint32_t kLineType = 0xF0;
inline constexpr std::uint32_t kThickness = 0x3E00;
inline constexpr std::uint32_t kColour = 0x7F0000;
inline constexpr std::uint32_t kPickable = 1u << 25;
inline constexpr std::uint32_t kShown = 1u << 26;
inline constexpr std::uint32_t kHasColour = 1u << 31;
}  // namespace flags

struct StoredSurface {
  V4PolySurface patches;
  std::vector<int> fewestSteps;  // For drawing a curve on each patch.
};

struct StoredBoundary {
  V4PatchCurve curve;
  std::vector<int> displayPoints;  // Of each span.
};

// What the blocks say, for the builders that go on from an element.
using Geometry = std::variant<std::monostate, Vec3, V4LineData, V4PolyCurve, V4ConicData,
                              PlaneFrame, StoredSurface, StoredBoundary>;

struct V4ElementRow {
  Type type;
  std::vector<Block> blocks;
  std::uint32_t flags = flags::kDefault;
  std::shared_ptr<const Geometry> geometry;

  bool isUsed = true;  // A composite curve absorbs its members.
  bool isCurrent = false;
  bool hasClosingMark = false;
  std::uint8_t layer = 0;
  std::uint8_t nextMark = 0;       // The top byte of `next` in the file.
  int sequence = 1;                // Within the workspace.
  Element previous = 0, next = 0;  // In the ring of the owner.
  std::vector<Link> links;
  int references = 0;  // Links to this row, rings aside.

  // Marks of the topology builders; they do not reach the file.
  struct {
    bool carriesFace = false;    // A surface.
    bool sharesSurface = false;  // A face, which can then not be part of a solid.
    bool hasEdgeCurve = false;   // A boundary curve.
    Element inSolidSet = 0;      // A curve's copy, or a set's solid set.
  } state;

  // The first of this kind, or null.
  const Block* V4_FindBlock(BlockKind kind) const;
  // Replaces the first of its kind, or appends it.
  void V4_ReplaceBlock(Block block);
  // With the data header and the block headers.
  std::size_t V4_DataWords() const;
  std::vector<Element> V4_GetLinks(LinkKind kind) const;
  // The target of the first link of this kind, or 0.
  Element FirstLink(LinkKind kind) const;

  template <class Shape>
  const Shape& Get() const {
    return std::get<Shape>(*geometry);
  }
};

template <class Shape>
std::shared_ptr<const Geometry> Keep(Shape shape) {
  return std::make_shared<const Geometry>(std::move(shape));
}

}  // namespace quilmora::v4
