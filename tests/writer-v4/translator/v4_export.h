// v4_export.h: models built in the test's own kernel session, sent through `quilmora export`, and
// read back by the decoder. Lengths are millimetres.
#pragma once
#include <gtest/gtest.h>

#include "shapes.h"
#include "support/files.h"
#include "translation/kernel_calls.h"
#include "translation/kernel_session.h"
#include "writer-v4/decoder/decoder.h"

namespace quilmora::v4test {

using namespace examples;
using translation::Ask;
using translation::AskList;

// A polyline along the source's edges, in millimetres.
using Polyline = std::vector<Vec3>;

// Projects the point onto each segment and keeps the smallest distance. An empty line gives
// kInfinity.
inline double DistanceToPolyline(const Vec3& point, const Polyline& line) {
  double nearest = kInfinity;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec3 along = line[i + 1] - line[i];
    const double length = SquaredLength(along);
    // `length` is already squared, so the quotient is a fraction of the segment: from (0,0,0) to
    // (10,0,0), the point (4,3,0) gives 40 / 100 = 0.4 and a distance of 3. The clamp measures
    // points beyond an end to that end, and a repeated sample takes t = 0 instead of dividing by
    // zero.
    const double t = length > 0 ? std::clamp(Dot(point - line[i], along) / length, 0.0, 1.0) : 0;
    nearest = std::min(nearest, Distance(point, line[i] + t * along));
  }
  // A single point forms no segment, so the loop leaves `nearest` infinite.
  return line.size() == 1 ? Distance(point, line[0]) : nearest;
}

// With no lines the result is kInfinity, so a check against an upper tolerance fails instead of
// passing on nothing.
inline double DistanceToAny(const Vec3& point, const std::vector<Polyline>& lines) {
  double nearest = kInfinity;
  for (const Polyline& line : lines) nearest = std::min(nearest, DistanceToPolyline(point, line));
  return nearest;
}

// Each edge of the body, densely sampled and placed.
inline std::vector<Polyline> EdgesOf(PK_BODY_t body, const Transform& placement = {}) {
  constexpr int kSamples = 800;
  std::vector<Polyline> edges;
  for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, body)) {
    const auto use = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge);
    Polyline& line = edges.emplace_back();
    // The bound is inclusive: 801 points, with both ends of the interval among them.
    for (int i = 0; i <= kSamples; ++i) {
      const double t = use.interval.low + (use.interval.high - use.interval.low) * i / kSamples;
      PK_VECTOR_t point;
      EXPECT_EQ(PK_CURVE_eval(use.curve, t, &point, nullptr), PK_ERROR_no_errors);
      // The kernel works in metres. Scaling comes before the placement, so the placement's
      // translation must be in millimetres.
      line.push_back(placement.Point(Vec3{point.x, point.y, point.z} * 1000));
    }
  }
  return edges;
}

class V4ExportTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.StartKernelSession()); }

  os::Path Saved(std::vector<PK_PART_t> parts) {
    const os::Path file = source_ / "model.x_t";
    const PK_PART_transmit_o_t options{PK_transmit_format_text};
    EXPECT_EQ(
        PK_PART_transmit(static_cast<int>(parts.size()), parts.data(), file.c_str(), &options),
        PK_ERROR_no_errors);
    return file;
  }

  // The exit code is left to the caller, so a test can also expect a refusal.
  test::RunResult Export(std::vector<PK_PART_t> parts, const std::string& name,
                         std::vector<std::string> options = {}) {
    std::vector<std::string> words{"export", Saved(std::move(parts)), "-o", out_ / name};
    words.insert(words.end(), options.begin(), options.end());
    return test::RunQuilmora(words);
  }

  Bytes Read(const std::string& name) const {
    const std::string text = test::ReadText(out_ / name);
    return {text.begin(), text.end()};
  }

  // A file that `quilmora export` wrote whole, under exactly the name given; it is then removed.
  DecodedFile Written(std::vector<PK_PART_t> parts, const std::string& name,
                      std::vector<std::string> options = {}) {
    const test::RunResult result = Export(std::move(parts), name, std::move(options));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The whole listing is compared, so a file left by an earlier Export fails here too; the
    // removal below lets one test call this repeatedly.
    EXPECT_EQ(test::ListFolder(out_.GetPath()), std::vector<std::string>{name});
    const Bytes file = Read(name);
    // Only the ending ".exp" selects the export decoder; any other name is read as a model file.
    DecodedFile decoded = name.ends_with(".exp") ? DecodeExportFile(file) : DecodeModelFile(file);
    EXPECT_EQ(decoded.models.size(), 1u);
    std::filesystem::remove(out_ / name);
    return decoded;
  }

  translation::KernelSession session_;
  // Two folders keep the saved model.x_t out of the listing that Written compares.
  os::TemporaryFolder source_, out_;
};

}  // namespace quilmora::v4test
