// values.h: the plain values that pass between the host and its add-ins.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace quilmora::host {

enum class DocumentType : int { None = 0, Part = 1, Assembly = 2, Drawing = 3 };

// Red, green, blue, ambient, diffuse, specular, shininess, transparency, emission; each 0 to 1.
using MaterialValues = std::array<double, 9>;
inline constexpr std::size_t kTransparency = 7;

// A component's placement as the host takes it: the rotation's nine values (3i + k is row k,
// column i of the usual matrix), the translation in metres, the scale and three unused zeros.
using ComponentTransform = std::array<double, 16>;
ComponentTransform IdentityTransform();

// The usual 4 x 4 matrix, row by row, translation in the fourth column.
using Matrix4 = std::array<double, 16>;
ComponentTransform ToComponentTransform(const Matrix4& matrix);
Matrix4 ToMatrix(const ComponentTransform& transform);
// `child` placed in `parent`'s frame, as one transform relative to the root.
ComponentTransform Compose(const ComponentTransform& child, const ComponentTransform& parent);

enum class BodyKind : int { All = -1, Solid = 0, Sheet = 1, Wire = 2, Minimum = 3, General = 4 };

// What a component's suppression state answers.
enum class SuppressionState : int {
  Suppressed = 0,
  Lightweight = 1,
  FullyResolved = 2,
  Resolved = 3
};

// Custom property types, by the host's numbers.
enum class PropertyType : int { Number = 3, Double = 5, YesOrNo = 11, Text = 30, Date = 64 };

struct CustomProperty {
  std::string name;
  PropertyType type = PropertyType::Text;
  std::string value;  // As the host shows it: "Yes"/"No" for YesOrNo, digits for numbers.
};

// User preferences that the add-ins read or set, by the host's numbers.
enum class PreferenceText : int {
  DocumentTemplateFolders = 6,  // Separated by ';'.
  DefaultPartTemplate = 8,
  DefaultAssemblyTemplate = 9,
};
enum class PreferenceToggle : int {
  AlwaysUseDefaultTemplates = 111,  // No template prompt for new documents.
};

// Options of opening and saving, as bits.
enum class OpenOptions : int { None = 0, Silent = 1, ReadOnly = 2 };
enum class SaveOptions : int { None = 0, Silent = 1, Copy = 2, AvoidRebuild = 4 };
inline constexpr int operator|(SaveOptions a, SaveOptions b) {
  return static_cast<int>(a) | static_cast<int>(b);
}

enum class MessageIcon : int { Information = 0, Warning = 1, Stop = 2, Question = 3 };
enum class MessageButtons : int { Ok = 2, OkCancel = 3, YesNo = 4 };
enum class MessageAnswer : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct Point3 {
  double x = 0, y = 0, z = 0;
};

}  // namespace quilmora::host
