// api_records.h: the records in which the write API takes its larger arguments.
#pragma once
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/vec.h"

namespace quilmora::writer {

// A name that a caller may leave out. Only the journal tells a missing name from an empty one.
using EntityName = std::optional<std::string_view>;

// With a blank for NUL and for each control character from bell to carriage return.
std::string SanitizeEntityName(std::string_view name);
// Valid UTF-8 within the basic plane of Unicode: sequences of one to three bytes.
bool IsBasicPlaneUtf8(std::string_view text);

inline constexpr int kUnset = -1;
inline constexpr int kHidden = 0;
inline constexpr int kShown = 1;
inline constexpr int kLastLayer = 999;
inline constexpr std::size_t kMaxLayerNameSize = 255;

constexpr bool IsByte(int value) { return 0 <= value && value <= 255; }
constexpr bool IsLayer(int layer) { return 0 <= layer && layer <= kLastLayer; }
template <class Values>
bool AllFinite(const Values& values) {
  for (const auto value : values)
    if (!std::isfinite(value)) return false;
  return true;
}

struct QNRColor {
  int red = kUnset, green = kUnset, blue = kUnset;

  constexpr bool IsValid() const { return IsByte(red) && IsByte(green) && IsByte(blue); }
  constexpr bool operator==(const QNRColor&) const = default;
};

inline constexpr QNRColor kWhite{255, 255, 255};

// How one face differs from its body.
struct FaceStyle {
  std::optional<QNRColor> color;
  std::optional<int> transparency;  // 0 is opaque, 255 clear.
};

// The bounding box of a body. All zeros stand for no box.
struct QNRBox {
  Vec3 min, max;

  constexpr bool IsSet() const { return min != Vec3{} || max != Vec3{}; }
};

struct BoundingSphere {
  float radius = -1;  // 0 or less: there is none.
  float x = 0, y = 0, z = 0;
};

enum class AnalysisKind {
  kIsotropic,
  kOrthotropic2D,
  kFiber,
  kHoneyComb,
  kOrthotropic3D,
  kAnisotropic
};

// The structural data of a material.
struct AnalysisMaterial {
  // Sizes `values` for the kind.
  explicit AnalysisMaterial(AnalysisKind kind = AnalysisKind::kIsotropic);

  AnalysisKind kind;
  // E is Young's modulus, nu Poisson's ratio, G the shear modulus, a the thermal expansion; T, C
  // and S are the limits of tensile, compressive and shear stress, t and c those of strain.
  //   isotropic       E, nu, density, G, a
  //   orthotropic 2D  E11 E22, nu12, G12 G1Z G2Z, density, TX CX TY CY, aX aY, tX cX tY cY,
  //                   yield strength, SXY
  //   fiber           E11 E22, nu12, G12 G2Z, density, aX aY, TX CX TY CY, S12 S23
  //   honeycomb       E33, G1Z G2Z, density, S13 S23, a33
  //   orthotropic 3D  E11 E22 E33, nu12 nu13 nu23, G12 G13 G23, density, aX aY aZ, TX CX TY CY,
  //                   S12 S13 S23
  //   anisotropic     G11 G12 G1Z G22 G2Z G33, density, aX aY aZ, T, C, S
  std::vector<double> values;
};

struct MaterialRendering {
  struct Light {
    double coefficient = 0;
    QNRColor color = kWhite;
  };

  Light ambient{1}, diffuse{1}, specular;
  double roughness = 0;
  Light transparency;
  double refraction = 1;
  double reflectivity = 0;
};

struct MaterialRecord {
  int inheritanceMode = 0;
  std::optional<AnalysisMaterial> analysis;  // Isotropic and all zero if absent.
  MaterialRendering rendering;
  std::string name;
};

enum class BodyKind { kGeometricalSet, kHybridBody, kPartBody, kOrderedGeometricalSet };

// A new body, or the first body of a new part.
struct ApiRecord {
  std::string name;
  QNRColor color;
  int layer = kUnset;
  int visibility = kShown;
  BodyKind bodyKind = BodyKind::kPartBody;
  std::optional<MaterialRecord> material;
  int curveLineType = kUnset, curveLineThickness = kUnset;
  int edgeLineType = kUnset, edgeLineThickness = kUnset;
  std::string layerName;
};

// Every kind above kString is a real number with a magnitude.
namespace parameter_kind {
inline constexpr int kInteger = 0;
inline constexpr int kReal = 1;
inline constexpr int kBoolean = 2;
inline constexpr int kString = 3;
inline constexpr int kMass = 4;
inline constexpr int kLength = 5;
inline constexpr int kVolume = 8;
inline constexpr int kArea = 9;
}  // namespace parameter_kind

struct ParameterValue {
  bool boolean = false;
  int integer = 0;
  double real = 0;
  std::optional<std::string> text;
};

struct AddedProperty {
  std::string name;
  ParameterValue value;
  int type = parameter_kind::kInteger;
};

// A user parameter. Several values make it a choice between them.
struct ParameterItem {
  std::string name;
  int kind = parameter_kind::kInteger;
  std::vector<ParameterValue> values;
  std::size_t current = 1;  // Counted from 1.
  std::optional<Interval> range = {};
  bool flagA = false, flagB = false;  // Stored with the value, for the reading system.
};

enum class ProductSource { kUnknown, kMade, kBought };

struct FileProperties {
  std::string partNumber, revision, definition, nomenclature, description;
  ProductSource source = ProductSource::kUnknown;
  std::vector<AddedProperty> addedProperties;
};

// A saved camera of a part. `type` 1 is a parallel view, whose `parameter` is its zoom; any other
// is a perspective, whose `parameter` is the view angle in degrees.
struct NamedViewRecord {
  std::optional<std::string> name;
  double focus = 0;
  double parameter = 0;
  int type = 1;
  Vec3 origin, sight{0, 0, -1}, zenith{0, 1, 0};
};

// A saved camera of a product, and how the view shows in the product's tree.
struct ProductNamedViewRecord {
  NamedViewRecord camera;  // Its name is the view's.
  int layer = kUnset;
  QNRColor color;
  int visibility = kShown;
};

// A plane that cuts the listed components of a product, and the window that shows the cut.
struct SectionViewRecord {
  struct Grid {
    double width = 0, height = 0;
    bool relative = true, crosses = true, automaticFiltering = false;
  };
  struct ResultWindow {
    bool gridMode = false, clashDetection = false;
    std::optional<Grid> grid;
  };
  // Where two components meet in the cut: polylines of `points`, `segmentPoints` to each.
  struct Interference {
    int component = 0;
    QNRColor color;
    std::vector<int> segmentPoints;
    std::vector<Vec3> points;
  };

  std::optional<std::string> name;
  bool resultWindow = false, cutMode = false;
  int layer = kUnset;
  double height = 0, width = 0;
  Vec3 origin, u{1, 0, 0}, v{0, 1, 0}, w{0, 0, 1};
  std::optional<ResultWindow> window;
  std::vector<Interference> interferences;
  std::vector<int> components;  // To cut.
};

// What a scene of a product changes of one component, or of one instance inside it.
struct SceneComponentRecord {
  int component = 0;
  int subComponent = kUnset;  // kUnset for the component itself.
  bool target = false;
  QNRColor color;  // kUnset leaves a channel as it is, as does kUnset for the others.
  int visibility = kShown;
  int transparency = kUnset;
  std::vector<double> transform;  // 16 values row by row, or none.
};

struct SceneRecord {
  std::optional<std::string> name;
  int visibility = kShown;
  std::optional<NamedViewRecord> camera;
  std::vector<SceneComponentRecord> components;
};

// One node below a component of a product.
struct SubComponent {
  std::string name;
  int id = 0;
  int level = 0;
};

}  // namespace quilmora::writer
