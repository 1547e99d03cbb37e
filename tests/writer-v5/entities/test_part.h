// test_part.h: a part that a test fills through the write API, and what the reader then finds in
// it.
#pragma once
#include <gtest/gtest.h>

#include <map>

#include "common/rgb.h"
#include "model-v5/records/topology_records.h"
#include "os/files.h"
#include "writer-v5/api/handles.h"
#include "writer-v5/api/module.h"

namespace quilmora::test {

inline constexpr int kReleaseCount = 17;

struct ReadLooks {
  std::string name;
  std::optional<Rgb> color;
  int layer = -1;
  bool shown = true;
};

struct ReadFace {
  int surfaceType = 0;
  int loops = 0;
  double perimeter = 0;
  Box3 box;  // Of its border.
  bool reversed = false;
  std::optional<Rgb> color;
  std::optional<int> transparency;
};

// Reading it checks that loops close, and that faces agree on their edges and edges on their
// vertices.
struct ReadBody : ReadLooks {
  int groupType = 0;
  std::vector<Vec3> points;  // A point; or the start, middle and end of each piece of a wire.
  std::vector<std::vector<ReadFace>> shells;
  std::size_t edges = 0, vertices = 0;
};

struct ReadAxes : ReadLooks {
  Transform frame;
};

// The values of a cloud's three records.
struct ReadCloud : ReadLooks {
  int id = 0;
  std::vector<Vec3> points;
  std::vector<int> numbers;             // Of the points in the point record.
  std::array<double, 7> cloudValues{};  // 0, then the box.
  std::array<double, 6> pointBox{};     // What the point record holds after the points.
  std::optional<v5::C5Cloud401Value> flags;
  std::optional<v5::C5CloudMeshValue> mesh;
};

struct ReadPart {
  std::map<int, ReadBody> bodies;  // By id, without the default planes.
  std::vector<ReadCloud> clouds;
  std::vector<ReadAxes> axisSystems;
  int recordCount = 0;
};

// Holds a session whose current document is a new part.
class TestPart {
 public:
  explicit TestPart(int release);
  ~TestPart();

  os::Path Path(std::string_view extension = ".CATPart") const;
  ReadPart SaveAndRead();

 private:
  os::TemporaryFolder folder_;
};

// Collects faces, and then makes their edge curves, loops and faces in the order that the API
// needs.
class FaceBuilder {
 public:
  // `from` and `to` number the vertices, and the p-curve runs from the lower to the higher. Two
  // edges between the same vertices differ in `branch`.
  struct Side {
    int from, to;
    writer::PCurveRange curve;
    int branch = 0;
  };
  using Loop = std::vector<Side>;

  void AddFace(Loop outer, bool orientation = true, writer::FaceStyle style = {});
  // A planar face; its corners index `points` and run anticlockwise. Returns the surface.
  int AddPolygon(std::span<const Vec3> points, const std::vector<int>& corners,
                 writer::FaceStyle style = {});
  // Into the face added last.
  void AddHole(Loop hole) { faces_.back().loops.push_back(std::move(hole)); }
  // The faces are the bottom, the top and the four walls, from `firstFace` on.
  void AddBox(const Box3& box, int firstFace = 0, writer::FaceStyle topStyle = {});

  std::vector<writer::OrientedId> Make() const;

 private:
  struct Face {
    std::vector<Loop> loops;
    bool orientation;
    writer::FaceStyle style;
  };
  std::vector<Face> faces_;
};

// A straight p-curve.
writer::PCurveRange Segment(int surface, Vec2 start, Vec2 end);
int MakeBoxShell(const Box3& box);
// A triangle's loop on the older path, made by hand: for each side an edge curve with its two
// points and an edge, and the vertices between them.
struct HandMadeLoop {
  std::array<writer::LoopElement, 3> elements;
  std::array<int, 3> curves, vertices;
};
HandMadeLoop MakeTriangleByHand(int plane, const std::array<Vec2, 3>& corners);
int MakeLump(std::vector<int> shells);

void ExpectNear(const Vec3& actual, const Vec3& expected, double tolerance = 1e-9);

}  // namespace quilmora::test
