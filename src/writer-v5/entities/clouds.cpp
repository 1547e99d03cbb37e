// clouds.cpp: the three records of a cloud. Points are numbered from 1 in them, and a triangle
// names its corners by those numbers.
#include "writer-v5/entities/clouds.h"

#include <cmath>
#include <limits>

#include "writer-v5/part/part.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// Beside each point of a mesh; its meaning is not known.
constexpr int kMeshPointFlag = 5;
constexpr std::array<int, 5> kMeshLead{0, 1, 1, 1, 0};

// Rounds as storage in single precision does, so that a box made from these values encloses the
// points as written. Callers must have passed FitsSinglePrecision first, since converting a double
// beyond the range of float is undefined.
Vec3 Stored(const Vec3& point) {
  return {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)};
}

// Infinity and values that are not numbers fail these comparisons too, so they are refused along
// with coordinates that are too large.
bool FitsSinglePrecision(const Vec3& point) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  return std::abs(point.x) <= kLargest && std::abs(point.y) <= kLargest &&
         std::abs(point.z) <= kLargest;
}

// The box of the points as they are stored: lowest corner, then highest.
std::array<double, 6> Bounds(std::span<const Vec3> points) {
  Box3 box;
  for (const Vec3& point : points) box.Add(Stored(point));
  return {box.low.x, box.low.y, box.low.z, box.high.x, box.high.y, box.high.z};
}

void AddBounds(RecordWriter& out, const std::array<double, 6>& bounds) {
  for (const double value : bounds) out.Doubles(value);
}

// Each point by its number, each number followed by `flag(k)`.
template <class Flag>
void AddNumberedPoints(RecordWriter& out, std::size_t count, Flag flag) {
  out.Int(static_cast<int>(count));
  // The written number counts from 1 but `flag` gets the index from 0: two points with flags 7 and
  // 9 give 2, then 1 7, then 2 9.
  for (std::size_t k = 1; k <= count; ++k) out.Int(static_cast<int>(k)).Byte(flag(k - 1));
}

// The count is written twice, ahead of the numbers and ahead of the coordinates. Two points give
// 2, 1, 2, then 2 again and six floats.
GeometryRecord PointSet(const StreamProfile& profile, std::span<const Vec3> points) {
  // Six values that every point set holds; what they mean is not known.
  constexpr std::array<double, 6> kFixed{1, 0, 0, -1, 0, 0};
  RecordWriter out(profile);
  const int count = static_cast<int>(points.size());
  out.Int(count);
  for (int k = 1; k <= count; ++k) out.Int(k);
  out.Int(count);
  for (const Vec3& point : points) out.Float(point.x).Float(point.y).Float(point.z);
  AddBounds(out, kFixed);
  return out.Finish(record_type::kCloudPoints, {}, record_flags::kResult);
}

// The cloud record first, then the points and the record that `third` writes, which refers to the
// points.
template <class Entity, class Third>
int AddCloud(CCatV5Part& part, bool isMesh, std::span<const Vec3> points, std::string_view name,
             int thirdType, Third third) {
  EntityStore& store = part.Entities();
  const StreamProfile& profile = store.Profile();
  GeometryStream& geometry = store.Geometry();
  // The tree is changed here already, so callers make all their checks before they call AddCloud.
  const ShapeFeature shape = part.Tree().AddCloud(isMesh, name);
  const std::array<double, 6> bounds = Bounds(points);

  // The cloud record refers to two records that are written after it, so all three ids are taken
  // at once. If the cloud is 40, the points are 41 and the last record is 42.
  const int cloud = geometry.TakeIds(3), pointSet = cloud + 1, last = cloud + 2;
  RecordWriter body(profile);
  body.Doubles(0.0);
  AddBounds(body, bounds);
  geometry.Set(cloud,
               body.Finish(record_type::kCloudBody, {pointSet, last}, record_flags::kResult));
  geometry.Set(pointSet, PointSet(profile, points));
  RecordWriter values(profile);
  third(values);
  // The same box closes the third record and fills the cloud record, so both must come from one
  // call to Bounds.
  AddBounds(values, bounds);
  geometry.Set(last, values.Finish(thirdType, {pointSet}, record_flags::kResult));

  const BrepNamingNode node{cloud};
  store.Naming().AddScope({scope_class::kPointOrLine, shape.feature, cloud, {&node, 1}});
  return RegisterResult<Entity>(store, cloud, shape);
}

}  // namespace

int CCloudOfPoints::CreateEntity(CCatV5Part& part, const CloudOfPointsData& cloud,
                                 std::string_view name) {
  const std::span<const Vec3> points = cloud.points;
  if (points.empty() || !std::ranges::all_of(points, FitsSinglePrecision)) return status::kRefused;
  // Flags are optional, but a partial list is refused because they are matched to points by index.
  if (!cloud.pointFlags.empty() && cloud.pointFlags.size() != points.size())
    return status::kRefused;
  return AddCloud<CCloudOfPoints>(part, false, points, name, record_type::kCloud401,
                                  [&](RecordWriter& out) {
                                    out.Byte(cloud.cloudFlag);
                                    AddNumberedPoints(out, points.size(), [&](std::size_t i) {
                                      // The flags were checked to be either absent or one for each
                                      // point, so the index stays in range.
                                      return cloud.pointFlags.empty() ? 0 : cloud.pointFlags[i];
                                    });
                                  });
}

int CCloudMesh::CreateEntity(CCatV5Part& part, const CloudMeshData& mesh, std::string_view name) {
  const std::span<const Vec3> points = mesh.points;
  if (points.empty() || !std::ranges::all_of(points, FitsSinglePrecision)) return status::kRefused;
  if (!mesh.attributes.empty() && mesh.attributes.size() != mesh.triangles.size())
    return status::kRefused;
  // `std::ssize` is signed, so the comparison with an int index has no surprise conversion; with 4
  // points the indices 0 to 3 pass.
  const auto isCorner = [&](int index) { return index >= 0 && index < std::ssize(points); };
  for (const std::array<int, 3>& triangle : mesh.triangles)
    if (!std::ranges::all_of(triangle, isCorner)) return status::kRefused;
  // A mesh without triangles is accepted and writes a triangle count of 0.
  return AddCloud<CCloudMesh>(
      part, true, points, name, record_type::kCloudMesh, [&](RecordWriter& out) {
        for (const int byte : kMeshLead) out.Byte(byte);
        AddNumberedPoints(out, points.size(), [](std::size_t) { return kMeshPointFlag; });
        out.Int(static_cast<int>(mesh.triangles.size()));
        for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
          // Corners move from indices to point numbers: the triangle 0, 2, 5 is written as 1, 3,
          // 6.
          for (const int corner : mesh.triangles[i]) out.Int(corner + 1);
          // Three values are written for each triangle even when no attributes were given, so that
          // its entry keeps the same length.
          for (int j = 0; j < 3; ++j) out.Int(mesh.attributes.empty() ? 0 : mesh.attributes[i][j]);
        }
      });
}

}  // namespace quilmora::writer
