// preview.cpp: a z-buffered, Gouraud-shaded rasterizer of triangles, and its JPEG.
#include "writer-v5/document/preview.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "common/parallel.h"

namespace quilmora::writer {
namespace {

// Towards the viewer, from the corner at which the three axes are seen alike.
const Vec3 kToViewer = Normalized(Vec3{1, 1, 1});
const Vec3 kRight = Normalized(Cross(Vec3{0, 0, 1}, kToViewer));
const Vec3 kUp = Cross(kToViewer, kRight);
// From above the viewer's shoulder, so that the sides of a box each get a shade of their own.
const Vec3 kToLight = Normalized(Vec3{0.5, 1, 1.5});

// So that faces seen edge-on still show their colour, if darker.
constexpr double kAmbient = 0.3;
constexpr int kMargin = 4;  // Pixels left free around the model.
// Every real preview holds the usual luminance table at quality 75, and this one for colour, in
// the order of the rows.
constexpr int kJpegQuality = 75;
constexpr unsigned int kChromaTable[DCTSIZE2] = {
    9,  9,  12, 24, 33, 50, 50, 50, 9,  11, 18, 33, 50, 50, 50, 50, 12, 18, 33, 50, 50, 50,
    50, 50, 24, 33, 50, 50, 50, 50, 50, 50, 33, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
    50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
constexpr int kPreviewDpi = 91;
// Triangles drawn into a picture of their own on one thread: enough that laying the pictures over
// one another costs little beside drawing them.
constexpr std::size_t kPieceTriangles = 8192;

struct ScreenCorner {
  double x, y, depth, light;
};

bool IsUsable(const ShadedTriangle& triangle) {
  for (const Vec3& corner : triangle.corners)
    if (!IsFinite(corner)) return false;
  return SquaredLength(Cross(triangle.corners[1] - triangle.corners[0],
                             triangle.corners[2] - triangle.corners[0])) > 0;
}

// The light reaches either side of a surface.
double Light(const Vec3& normal, const Vec3& faceNormal) {
  const Vec3 n = IsFinite(normal) && SquaredLength(normal) > 0 ? normal : faceNormal;
  return kAmbient + (1 - kAmbient) * std::abs(Dot(Normalized(n), kToLight));
}

std::uint8_t Shade(int channel, double light) {
  return static_cast<std::uint8_t>(std::clamp(channel * light + 0.5, 0.0, 255.0));
}

class Rasterizer {
 public:
  Rasterizer(int width, int height)
      : picture_{width, height, Bytes(3 * static_cast<std::size_t>(width) * height)},
        depth_(static_cast<std::size_t>(width) * height, -std::numeric_limits<double>::infinity()) {
    for (std::size_t at = 0; at < picture_.rgb.size(); at += 3) {
      picture_.rgb[at] = static_cast<std::uint8_t>(kPreviewBackground.red);
      picture_.rgb[at + 1] = static_cast<std::uint8_t>(kPreviewBackground.green);
      picture_.rgb[at + 2] = static_cast<std::uint8_t>(kPreviewBackground.blue);
    }
  }

  // `light(c)` sets the corners' light, once the first pixel is drawn: most triangles of a fine
  // mesh draw none.
  template <class Light>
  void Fill(std::array<ScreenCorner, 3>& c, Rgb colour, const Light& light) {
    const double area = Edge(c[0], c[1], c[2].x, c[2].y);
    if (area == 0) return;
    const auto [left, right] = std::minmax({c[0].x, c[1].x, c[2].x});
    const auto [top, bottom] = std::minmax({c[0].y, c[1].y, c[2].y});
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int x1 = std::min(picture_.width - 1, static_cast<int>(std::ceil(right)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(picture_.height - 1, static_cast<int>(std::ceil(bottom)));
    const RowSpans spans(c, area, std::max(picture_.width, picture_.height));
    const auto [first, last] = spans.Rows(y0, y1);
    bool isLit = false;
    for (int y = first; y <= last; ++y) {
      const double py = y + 0.5;
      const auto [from, to] = spans.Row(py, x0, x1);
      for (int x = from; x <= to; ++x) {
        const double px = x + 0.5;
        // A weight's sign is its edge's against the area's: most pixels tried lie outside, and
        // are passed over before the divisions. Far from the least numbers, a quotient has its
        // signs' sign, so the pixels drawn are the same.
        const double e0 = Edge(c[1], c[2], px, py);
        if (area > 0 ? e0 < 0 : e0 > 0) continue;
        const double e1 = Edge(c[2], c[0], px, py);
        if (area > 0 ? e1 < 0 : e1 > 0) continue;
        const double w0 = e0 / area;
        const double w1 = e1 / area;
        const double w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const double depth = w0 * c[0].depth + w1 * c[1].depth + w2 * c[2].depth;
        const std::size_t at = static_cast<std::size_t>(y) * picture_.width + x;
        isOrdered_ = isOrdered_ && !std::isnan(depth);
        if (depth <= depth_[at]) continue;
        depth_[at] = depth;
        if (!isLit) {
          light(c);
          isLit = true;
        }
        const double light = w0 * c[0].light + w1 * c[1].light + w2 * c[2].light;
        picture_.rgb[3 * at] = Shade(colour.red, light);
        picture_.rgb[3 * at + 1] = Shade(colour.green, light);
        picture_.rgb[3 * at + 2] = Shade(colour.blue, light);
      }
    }
  }

  // Takes the pixels of what was drawn after this where they are nearer, which is what drawing
  // it all here would have given, unless a depth was not a number: that hides all drawn after it.
  void Cover(const Rasterizer& later) {
    for (std::size_t at = 0; at < depth_.size(); ++at) {
      if (later.depth_[at] <= depth_[at]) continue;
      depth_[at] = later.depth_[at];
      std::copy_n(later.picture_.rgb.begin() + 3 * at, 3, picture_.rgb.begin() + 3 * at);
    }
  }
  bool IsOrdered() const { return isOrdered_; }

  Picture Release() { return std::move(picture_); }

 private:
  static double Edge(const ScreenCorner& a, const ScreenCorner& b, double x, double y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  }

  // The pixels of a row, within x0 to x1, whose centres may lie inside the triangle, so that the
  // exact test tries no pixel of the box that it could not pass. Each side bounds them where it
  // crosses the row, a line in the row's height made once for all rows. Rounding lets the exact
  // test pass pixels a little outside a side, the more the shorter the triangle's least side, and
  // their crossing moves the more the nearer the side lies to the row: where that stays within a
  // thousandth of a pixel, the bounds allow that much, a row takes only the two sides that meet
  // above or below it, and rows beyond the corners are passed over. Elsewhere every side bounds
  // every row of the box, widened by a pixel.
  class RowSpans {
   public:
    RowSpans(const std::array<ScreenCorner, 3>& c, double area, int size) {
      constexpr double kSteepest = 1e-9;  // Sides nearer the row's direction bound nothing.
      double reach = size, longest = 0, shortest = kInfinity;  // Squared lengths.
      std::array<double, 3> lengths{};
      for (int k = 0; k < 3; ++k) {
        const ScreenCorner &a = c[k], &b = c[(k + 1) % 3];
        reach = std::max({reach, std::abs(a.x), std::abs(a.y)});
        lengths[k] = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        longest = std::max(longest, lengths[k]);
        shortest = std::min(shortest, lengths[k]);
      }
      // How far outside a side the exact test may pass a pixel, and its crossing stray, at most,
      // over the side's sine; the ratio of the longest side to the shortest is taken at its most,
      // half the sum of its square and one.
      constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2;
      const double beyond = 2 * reach * kUnit * (16 * (longest / shortest + 1) + 8);
      isTight_ = shortest > 0 && beyond <= kTight;
      for (int k = 0; k < 3; ++k) {
        const ScreenCorner &a = c[k], &b = c[(k + 1) % 3];
        const double rise = b.y - a.y;
        if (std::abs(rise) < kSteepest) continue;
        isTight_ = isTight_ && beyond * beyond * lengths[k] <= kTight * kTight * rise * rise;
        // The inside lies right of a side that falls where the area is positive.
        sides_[k] = {a.x - 0.5, a.y, (b.x - a.x) / rise, (rise < 0) == (area > 0), true};
      }
      int top = 0, bottom = 0;
      for (int k = 1; k < 3; ++k) {
        if (c[k].y < c[top].y) top = k;
        if (c[k].y >= c[bottom].y) bottom = k;
      }
      if (top == bottom) bottom = (top + 1) % 3;
      top_ = c[top].y;
      middle_ = c[3 - top - bottom].y;
      bottom_ = c[bottom].y;
      // The sides that meet at a corner: the one that leaves it and the one that reaches it.
      above_ = {top, (top + 2) % 3};
      below_ = {bottom, (bottom + 2) % 3};
    }

    // The rows from y0 to y1 whose centres may lie inside.
    std::pair<int, int> Rows(int y0, int y1) const {
      if (!isTight_) return {y0, y1};
      return {std::max(y0, Ceil(std::clamp(top_ - 0.5 - kTight, y0 - 1.0, y1 + 1.0))),
              std::min(y1, Floor(std::clamp(bottom_ - 0.5 + kTight, y0 - 1.0, y1 + 1.0)))};
    }

    std::pair<int, int> Row(double py, int x0, int x1) const {
      int low = x0, high = x1;
      const auto bound = [&](const Side& side) {
        if (!side.isUsed) return;
        // Held to a few pixels beyond the box, where an integer takes it whole.
        const double crossing = std::clamp(side.x + side.run * (py - side.y), x0 - 2.0, x1 + 2.0);
        if (side.isLow) {
          low = std::max(low, isTight_ ? Ceil(crossing - kTight) : Floor(crossing) - 1);
        } else {
          high = std::min(high, isTight_ ? Floor(crossing + kTight) : Ceil(crossing) + 1);
        }
      };
      if (isTight_) {
        for (const int k : py < middle_ ? above_ : below_) bound(sides_[k]);
      } else {
        for (const Side& side : sides_) bound(side);
      }
      return {std::min(low, x1 + 1), std::max(high, x0 - 1)};
    }

   private:
    static constexpr double kTight = 1e-3;  // Pixels.
    // Of a value well within an int's range.
    static int Floor(double value) {
      const int whole = static_cast<int>(value);
      return whole - (value < whole);
    }
    static int Ceil(double value) {
      const int whole = static_cast<int>(value);
      return whole + (whole < value);
    }

    struct Side {
      double x = 0, y = 0;  // A corner, less the half pixel to a pixel's centre.
      double run = 0;       // Across, per pixel down.
      bool isLow = false;
      bool isUsed = false;
    };
    std::array<Side, 3> sides_{};
    bool isTight_ = false;
    double top_ = 0, middle_ = 0, bottom_ = 0;
    std::array<int, 2> above_{}, below_{};
  };

  Picture picture_;
  std::vector<double> depth_;
  bool isOrdered_ = true;  // No depth drawn was not a number.
};

// Where the model lies across and up the picture, over the corners of the triangles drawn.
struct Extent {
  double left = kInfinity, right = -kInfinity, bottom = kInfinity, top = -kInfinity;

  void Add(double across, double up) {
    left = std::min(left, across);
    right = std::max(right, across);
    bottom = std::min(bottom, up);
    top = std::max(top, up);
  }
  bool IsEmpty() const { return left > right; }
};

// The model fitted to the picture.
struct View {
  int width, height;
  double scale, midX, midY;

  View(const Extent& extent, int width, int height) : width(width), height(height) {
    const double spanX = extent.right - extent.left, spanY = extent.top - extent.bottom;
    const double roomX = std::max(1, width - 2 * kMargin);
    const double roomY = std::max(1, height - 2 * kMargin);
    scale = std::min(spanX > 0 ? roomX / spanX : kInfinity, spanY > 0 ? roomY / spanY : kInfinity);
    midX = (extent.left + extent.right) / 2;
    midY = (extent.bottom + extent.top) / 2;
  }
  // Of a point `across` and `up` the view; its depth is set once it is known to be drawn.
  ScreenCorner OnScreen(double across, double up) const {
    return {width / 2.0 + (across - midX) * scale, height / 2.0 - (up - midY) * scale, 0, 0};
  }
};

// Most triangles of a fine mesh are far smaller than a pixel, and hold no pixel's centre: they
// are passed over before they are lit. The margin is far beyond the rounding of the tests.
bool HoldsNoCentre(double low, double high, int pixels) {
  constexpr double kBeyondRounding = 1e-3;
  const double first = std::max(0.0, std::ceil(low - kBeyondRounding - 0.5));
  return first > std::min(pixels - 1.0, std::floor(high + kBeyondRounding - 0.5));
}

// Draws the triangle at `screen` unless it holds no pixel's centre, each corner at `depth(i)`;
// `light` sets the corners' light once a pixel is drawn.
template <class Depth, class Lighting>
void DrawOnScreen(Rasterizer& raster, const View& view, std::array<ScreenCorner, 3>& screen,
                  Rgb colour, const Depth& depth, const Lighting& light) {
  const auto [left, right] = std::minmax({screen[0].x, screen[1].x, screen[2].x});
  const auto [top, bottom] = std::minmax({screen[0].y, screen[1].y, screen[2].y});
  if (HoldsNoCentre(left, right, view.width) || HoldsNoCentre(top, bottom, view.height)) return;
  for (int i = 0; i < 3; ++i) screen[i].depth = depth(i);
  raster.Fill(screen, colour, light);
}

void DrawTriangle(Rasterizer& raster, const View& view, const ShadedTriangle& triangle) {
  if (!IsUsable(triangle)) return;
  const auto& p = triangle.corners;
  std::array<ScreenCorner, 3> screen;
  for (int i = 0; i < 3; ++i) screen[i] = view.OnScreen(Dot(p[i], kRight), Dot(p[i], kUp));
  DrawOnScreen(
      raster, view, screen, triangle.colour, [&](int i) { return Dot(p[i], kToViewer); },
      [&](std::array<ScreenCorner, 3>& lit) {
        const Vec3 faceNormal = Cross(p[1] - p[0], p[2] - p[0]);
        for (int i = 0; i < 3; ++i) lit[i].light = Light(triangle.normals[i], faceNormal);
      });
}

void AddToExtent(Extent& extent, std::span<const ShadedTriangle> some) {
  for (const ShadedTriangle& triangle : some) {
    if (!IsUsable(triangle)) continue;
    for (const Vec3& corner : triangle.corners) extent.Add(Dot(corner, kRight), Dot(corner, kUp));
  }
}

// What is found of a mesh's corners, each once for all the triangles that share it: arrays kept
// from mesh to mesh, since fresh pages cost as much as the drawing.
struct CornerScratch {
  std::vector<ScreenCorner> corners;
  // A corner's light, once asked, where its normal is a direction and so sets it alone.
  std::vector<double> lights;
};

Vec3 CornerAt(std::span<const float> values, std::uint32_t corner) {
  const std::size_t at = 3 * static_cast<std::size_t>(corner);
  return {values[at], values[at + 1], values[at + 2]};
}

// False where a corner is not one of the mesh's, or the triangle would not be drawn.
bool IsUsable(const CornerMesh& mesh, const CornerTriangle& triangle) {
  const std::size_t count = mesh.vertices.size() / 3;
  std::array<Vec3, 3> p;
  for (int i = 0; i < 3; ++i) {
    if (triangle.corners[i] >= count) return false;
    p[i] = CornerAt(mesh.vertices, triangle.corners[i]);
    if (!IsFinite(p[i])) return false;
  }
  return SquaredLength(Cross(p[1] - p[0], p[2] - p[0])) > 0;
}

void AddToExtent(Extent& extent, const CornerMesh& mesh, CornerScratch& scratch) {
  // Across and up the view, in the corners' x and y.
  std::vector<ScreenCorner>& seen = scratch.corners;
  seen.resize(mesh.vertices.size() / 3);
  for (std::uint32_t i = 0; i < seen.size(); ++i) {
    const Vec3 p = CornerAt(mesh.vertices, i);
    seen[i].x = Dot(p, kRight);
    seen[i].y = Dot(p, kUp);
  }
  for (const CornerTriangle& triangle : mesh.triangles)
    if (IsUsable(mesh, triangle))
      for (const std::uint32_t corner : triangle.corners)
        extent.Add(seen[corner].x, seen[corner].y);
}

void DrawMesh(Rasterizer& raster, const View& view, const CornerMesh& mesh,
              CornerScratch& scratch) {
  const std::size_t count = mesh.vertices.size() / 3;
  const bool isPerCorner = !mesh.normals.empty() && mesh.normals.size() >= 3 * count;
  std::vector<ScreenCorner>& screen = scratch.corners;
  screen.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vec3 p = CornerAt(mesh.vertices, i);
    screen[i] = view.OnScreen(Dot(p, kRight), Dot(p, kUp));
    screen[i].depth = Dot(p, kToViewer);
  }
  std::vector<double>& lights = scratch.lights;
  lights.assign(isPerCorner ? count : 0, std::numeric_limits<double>::quiet_NaN());
  for (const CornerTriangle& triangle : mesh.triangles) {
    if (!IsUsable(mesh, triangle)) continue;
    const auto& at = triangle.corners;
    std::array<ScreenCorner, 3> drawn{screen[at[0]], screen[at[1]], screen[at[2]]};
    DrawOnScreen(
        raster, view, drawn, triangle.colour, [&](int i) { return screen[at[i]].depth; },
        [&](std::array<ScreenCorner, 3>& lit) {
          const Vec3 p0 = CornerAt(mesh.vertices, at[0]), p1 = CornerAt(mesh.vertices, at[1]),
                     p2 = CornerAt(mesh.vertices, at[2]);
          const Vec3 faceNormal = Cross(p1 - p0, p2 - p0);
          if (!isPerCorner) {
            const Vec3 own = Normalized(faceNormal);
            for (int i = 0; i < 3; ++i) lit[i].light = Light(own, faceNormal);
            return;
          }
          for (int i = 0; i < 3; ++i) {
            double& kept = lights[at[i]];
            if (!std::isnan(kept)) {
              lit[i].light = kept;
              continue;
            }
            const Vec3 normal = CornerAt(mesh.normals, at[i]);
            lit[i].light = Light(normal, faceNormal);
            if (IsFinite(normal) && SquaredLength(normal) > 0) kept = lit[i].light;
          }
        });
  }
}

}  // namespace

Picture RenderShadedMeshes(const CornerMeshSource& meshes, const TriangleSource& after, int width,
                           int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("a picture needs pixels");
  Extent extent;
  CornerScratch scratch;
  meshes([&](const CornerMesh& mesh) { AddToExtent(extent, mesh, scratch); });
  after([&](std::span<const ShadedTriangle> some) { AddToExtent(extent, some); });
  Rasterizer picture(width, height);
  if (extent.IsEmpty()) return picture.Release();
  const View view(extent, width, height);
  meshes([&](const CornerMesh& mesh) { DrawMesh(picture, view, mesh, scratch); });
  after([&](std::span<const ShadedTriangle> some) {
    for (const ShadedTriangle& triangle : some) DrawTriangle(picture, view, triangle);
  });
  return picture.Release();
}

Picture RenderShadedFrom(const TriangleSource& triangles, int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("a picture needs pixels");
  Extent extent;
  std::size_t count = 0;
  triangles([&](std::span<const ShadedTriangle> some) {
    count += some.size();
    AddToExtent(extent, some);
  });
  Rasterizer picture(width, height);
  if (extent.IsEmpty()) return picture.Release();
  const View view(extent, width, height);
  const auto draw = [&](Rasterizer& raster, std::span<const ShadedTriangle> some) {
    for (const ShadedTriangle& triangle : some) DrawTriangle(raster, view, triangle);
  };
  if (count <= kDrawnAsTheyCome) {
    triangles([&](std::span<const ShadedTriangle> some) { draw(picture, some); });
    return picture.Release();
  }
  // Many triangles are drawn in pieces on several threads, each into a picture of its own, and
  // the pictures laid over one another in order; the nearest pixel wins either way. No more
  // pieces than threads, so that the pictures held at once stay few.
  // Sized for the triangles there are: reserved for the most pieces, the batch was a mapping of
  // its own, whose first pages the system clears as they are written, even for a small part.
  const std::size_t pieces = ParallelWidth();
  std::vector<ShadedTriangle> batch;
  batch.reserve(std::min(count, pieces * kPieceTriangles));
  bool isOrdered = true;
  const auto drawBatch = [&] {
    const std::span<const ShadedTriangle> all(batch);
    const std::size_t used =
        std::clamp<std::size_t>((all.size() + kPieceTriangles - 1) / kPieceTriangles, 1, pieces);
    const std::size_t size = (all.size() + used - 1) / used;
    // One piece draws over the picture as it would over a picture of its own.
    if (used == 1) {
      draw(picture, all);
      isOrdered = isOrdered && picture.IsOrdered();
      batch.clear();
      return;
    }
    std::vector<std::optional<Rasterizer>> drawn(used);
    ParallelForLong(used, [&](std::size_t piece) {
      const std::size_t first = std::min(piece * size, all.size());
      draw(drawn[piece].emplace(width, height),
           all.subspan(first, std::min(size, all.size() - first)));
    });
    for (const std::optional<Rasterizer>& raster : drawn) {
      isOrdered = isOrdered && raster->IsOrdered();
      picture.Cover(*raster);
    }
    batch.clear();
  };
  triangles([&](std::span<const ShadedTriangle> some) {
    while (!some.empty() && isOrdered) {
      const std::size_t taken = std::min(some.size(), pieces * kPieceTriangles - batch.size());
      batch.insert(batch.end(), some.begin(), some.begin() + static_cast<std::ptrdiff_t>(taken));
      some = some.subspan(taken);
      if (batch.size() == pieces * kPieceTriangles) drawBatch();
    }
  });
  if (isOrdered && !batch.empty()) drawBatch();
  if (isOrdered) return picture.Release();
  // A depth that is not a number hides all drawn after it, as it would on one thread.
  Rasterizer inTurn(width, height);
  triangles([&](std::span<const ShadedTriangle> some) { draw(inTurn, some); });
  return inTurn.Release();
}

Picture RenderShaded(std::span<const ShadedTriangle> triangles, int width, int height) {
  return RenderShadedFrom([triangles](const TriangleSink& take) { take(triangles); }, width,
                          height);
}

namespace {

struct Encoder {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf failed{};
  char message[JMSG_LENGTH_MAX] = {};
};

// The library's own handler would end the process.
[[noreturn]] void Fail(j_common_ptr info) {
  Encoder& encoder = *static_cast<Encoder*>(info->client_data);
  info->err->format_message(info, encoder.message);
  std::longjmp(encoder.failed, 1);
}

// False, with the message in `encoder`, if the library failed. Only plain values live here, since
// a failure jumps out of the library's calls.
bool Compress(Encoder& encoder, const Picture& picture, unsigned char** jpeg, unsigned long* size) {
  jpeg_compress_struct& info = encoder.info;
  info.err = jpeg_std_error(&encoder.errors);
  encoder.errors.error_exit = Fail;
  info.client_data = &encoder;
  if (setjmp(encoder.failed) != 0) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, jpeg, size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  jpeg_add_quant_table(&info, 1, kChromaTable, 100, TRUE);
  // JFIF 1.00 at 91 dots an inch, as real previews say.
  info.JFIF_major_version = 1;
  info.JFIF_minor_version = 0;
  info.density_unit = 1;
  info.X_density = info.Y_density = kPreviewDpi;
  jpeg_start_compress(&info, TRUE);
  const auto stride = static_cast<std::size_t>(3 * picture.width);
  while (info.next_scanline < info.image_height) {
    // The library takes rows as writable, but only reads them.
    JSAMPROW row = const_cast<JSAMPLE*>(picture.rgb.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

// The library writes a segment for each table; real previews hold both in one.
Bytes JoinQuantTables(ByteView jpeg) {
  constexpr std::uint8_t kMark = 0xFF, kTables = 0xDB, kScan = 0xDA;
  Bytes out(jpeg.begin(), jpeg.begin() + 2), tables;
  std::size_t at = 2, tablesAt = 0;
  while (at + 4 <= jpeg.size() && jpeg[at] == kMark && jpeg[at + 1] != kScan) {
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    if (jpeg[at + 1] == kTables) {
      if (tables.empty()) tablesAt = out.size();
      tables.insert(tables.end(), jpeg.begin() + at + 4, jpeg.begin() + at + 2 + length);
    } else {
      out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + 2 + length);
    }
    at += 2 + length;
  }
  const std::size_t length = tables.size() + 2;
  const Bytes head{kMark, kTables, static_cast<std::uint8_t>(length >> 8),
                   static_cast<std::uint8_t>(length)};
  tables.insert(tables.begin(), head.begin(), head.end());
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(tablesAt), tables.begin(), tables.end());
  out.insert(out.end(), jpeg.begin() + at, jpeg.end());
  return out;
}

}  // namespace

Bytes EncodeJpeg(const Picture& picture) {
  Encoder encoder;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const bool done = Compress(encoder, picture, &jpeg, &size);
  jpeg_destroy_compress(&encoder.info);
  // After a failure the output may have been moved to a larger buffer that `jpeg` does not name.
  if (!done) throw std::runtime_error(encoder.message);
  const std::unique_ptr<unsigned char, void (*)(void*)> owned(jpeg, std::free);
  return JoinQuantTables(ByteView(jpeg, size));
}

std::vector<ShadedTriangle> BoxTriangles(const Box3& box, Rgb colour) {
  std::vector<ShadedTriangle> triangles;
  if (box.IsEmpty()) return triangles;
  const auto corner = [&box](int bits) {
    return Vec3{(bits & 1) ? box.high.x : box.low.x, (bits & 2) ? box.high.y : box.low.y,
                (bits & 4) ? box.high.z : box.low.z};
  };
  for (int axis = 0; axis < 3; ++axis) {
    const int a = 1 << ((axis + 1) % 3), b = 1 << ((axis + 2) % 3);
    for (const int side : {0, 1 << axis}) {
      Vec3 normal{};
      normal[axis] = side != 0 ? 1 : -1;
      const std::array<Vec3, 4> quad{corner(side), corner(side | a), corner(side | a | b),
                                     corner(side | b)};
      triangles.push_back({{quad[0], quad[1], quad[2]}, {normal, normal, normal}, colour});
      triangles.push_back({{quad[0], quad[2], quad[3]}, {normal, normal, normal}, colour});
    }
  }
  return triangles;
}

}  // namespace quilmora::writer
