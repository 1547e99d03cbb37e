// tolerancing.h: the tolerancing annotations of a .cgr document as they are written: texts and 2D
// primitives placed in views, stored as an XML text and the drawings of each annotation and view.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "writer-v5/cgr/cgr_release.h"

namespace quilmora::writer {

using CgrFloatMatrix = std::array<std::array<float, 4>, 4>;

enum class CgrPrimitiveType {
  kPolyLine = 0,
  kArc = 1,
  kEllipticArc = 2,
  kPolygon = 3,
  kRectangle = 4,
  kText = 5,
  kMarker = 6,
};

struct CgrAnnotationPrimitive {
  CgrPrimitiveType type = CgrPrimitiveType::kPolyLine;
  std::array<int, 3> colour{};  // Red, green, blue.
  bool flag = false;            // Of a polyline.
  std::vector<float> points;    // x and y of each point of a polyline or polygon.
  // The values of an arc, rectangle, text or marker, as numbered from 1 in their records.
  std::array<float, 15> fields{};
  std::optional<std::string> font, text;
  int markerType = 0;
};

struct CgrLeaderRecord {
  std::array<int, 3> colour{};
  bool flag = false;
  std::vector<float> points;
  std::array<float, 6> marker{};  // Its values 1 to 6.
  int markerType = 0;
};

struct CgrAnnotationRecord {
  CgrFloatMatrix placement{};
  float a = 0, b = 0, c = 0, d = 0;  // The radius and centre of its bounding sphere.
  std::vector<CgrAnnotationPrimitive> primitives, secondPrimitives;
  std::vector<CgrLeaderRecord> leaders;
  int view = 1;  // Its view, counted from 1.
};

struct CgrOutline {
  bool flag = false;
  std::vector<float> points;
  std::array<float, 6> marker{};
  int markerType = 0;
};

struct CgrViewRecord {
  // Row 0 the normal, row 1 the direction, row 3 the origin.
  CgrFloatMatrix matrix{};
  CgrFloatMatrix second{};
  bool frame = false;
  std::array<CgrOutline, 3> outlines;
  bool box = false;
  std::array<float, 4> boxValues{};
  std::array<float, 4> bounds{};  // Radius and centre.
};

struct CgrTolerancingData {
  std::vector<CgrAnnotationRecord> annotations;
  std::vector<CgrViewRecord> views;
};

namespace cgr {

// The XML text, before it is stored.
std::string TolerancingXml(const CgrTolerancingData& data, CgrRelease release);
// The stream that holds the XML.
Bytes TolerancingXmlRecord(const CgrTolerancingData& data, CgrRelease release);
// Of every annotation or view before release index 7; of the one at `position` from there on.
Bytes AnnotationBlock(const CgrTolerancingData& data, CgrRelease release,
                      std::optional<int> position);
Bytes ViewBlock(const CgrTolerancingData& data, CgrRelease release, std::optional<int> position);
// The six-bit text of a block whose length is a multiple of three.
std::string Base64(ByteView block);

// One stream of the annotation storages with its directory entry's values.
struct TolerancingStream {
  Bytes bytes;
  std::uint32_t a, b, c;
  std::u16string_view name;
  bool laterIdentifier;  // Its entry's class identifier is the later one.
};

// In the order they are written, from the storage "Applicative Containers" on, which gets the
// id `firstId`; the others follow in the same order. The last entry carries `closingSize`.
std::vector<TolerancingStream> TolerancingStreams(const CgrTolerancingData& data,
                                                  CgrRelease release, std::uint32_t firstId,
                                                  std::uint32_t closingSize);
// What their entries add to the closing block.
std::size_t TolerancingDirectorySize(CgrRelease release);

}  // namespace cgr
}  // namespace quilmora::writer
