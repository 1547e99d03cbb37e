// annotations.h: texts, balloons, leaders, welding and roughness symbols, tolerances and datums.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model-v5/annotation/blocks.h"
#include "model-v5/drawing/drawing_values.h"
#include "model-v5/drawing/view_entity.h"

namespace quilmora::v5 {

class CC5DrwDocumentInside;

namespace annotation_kind {
inline constexpr int kText = 28;
inline constexpr int kBalloon = 29;
inline constexpr int kLeader = 30;
inline constexpr int kRoughness = 31;
inline constexpr int kWelding = 32;
inline constexpr int kGeometricTolerance = 33;
inline constexpr int kDatum = 34;
inline constexpr int kDatumTarget = 35;
inline constexpr int kTable = 36;
inline constexpr int kDimension = 37;
inline constexpr int kCoordDimension = 38;
inline constexpr int kNoContent = 39;
}  // namespace annotation_kind

// What a parsed text shows, in UTF-8: each symbol code as its sign.
std::string DrwDisplayText(std::string_view chars, std::string_view marks);

class CC5DrwAnnotationEntity {
 public:
  CC5DrwAnnotationEntity(const CC5SpecObject* object, const CC5DrwDocumentInside& document)
      : object_(object), document_(document) {}
  virtual ~CC5DrwAnnotationEntity() = default;
  virtual int GetKind() const = 0;

  const CC5SpecObject* GetObject() const { return object_; }

  // x, y and the angle.
  DrwResult<std::array<double, 3>> GetPosition() const;
  DrwResult<int> GetLeaderCount() const;
  DrwResult<std::unique_ptr<CC5DrwAnnotationEntity>> GetLeader(int index) const;

 protected:
  // What a text shows, and its font codes, from one stored rich text.
  struct Shown {
    std::string text, fonts;
  };
  // The style with which a rich text that `object` stores under `name` begins.
  static DrwResult<annotation::TextStyle> StyleOfText(const CC5SpecObject* object,
                                                      std::string_view name);
  static std::optional<Shown> ParseShown(std::string_view stored,
                                         annotation::TextStyle* style = nullptr);

  const CC5SpecObject* object_;
  const CC5DrwDocumentInside& document_;
  // What GetLeader answers when "LeaderList" is absent, and when no reader is made.
  DrwStatus noLeaderList_ = DrwStatus::kNoAttribute;
  DrwStatus noLeaderReader_ = DrwStatus::kNotMade;
};

// A text, or a balloon, which is read the same way.
class CC5DrwTextInside final : public CC5DrwAnnotationEntity {
 public:
  using CC5DrwAnnotationEntity::CC5DrwAnnotationEntity;
  int GetKind() const override;

  DrwResult<annotation::TextFrame> GetTextFrame() const;
  // The characters shown, and the style that the rich text sets.
  DrwResult<std::optional<std::string>> GetText(annotation::TextStyle* style = nullptr) const;
  // With its font codes.
  DrwResult<std::optional<std::pair<std::string, std::string>>> GetShownText() const;
  DrwResult<double> GetWrappingWidth() const;
};

class CC5DrwLeaderInside final : public CC5DrwAnnotationEntity {
 public:
  using CC5DrwAnnotationEntity::CC5DrwAnnotationEntity;
  int GetKind() const override { return annotation_kind::kLeader; }

  DrwResult<int> GetSymbolType() const;
  // Where the leader leaves its annotation; the deltas say how far from the text.
  struct Anchor {
    double x = 0, y = 0;
    double delta0 = -10000.0, wrappingWidth = -10000.0;
    double delta1 = 0, delta2 = 0, delta3 = 0;
  };
  DrwResult<Anchor> GetAnchor() const;
  DrwResult<int> GetAnchorPoint() const;
  DrwResult<int> GetPointCount() const;
  // The points after the anchor point.
  DrwResult<std::array<double, 2>> GetPoint(int index) const;
  DrwResult<int> GetGapCount() const;
  DrwResult<std::array<double, 2>> GetGap(int index) const;
  // A branch of the leader, and the point of this leader that it leaves from.
  struct Branch {
    std::unique_ptr<CC5DrwAnnotationEntity> leader;
    std::array<double, 2> point{};
  };
  DrwResult<Branch> GetBranch(int index) const;
};

class CC5DrwWeldingInside final : public CC5DrwAnnotationEntity {
 public:
  using CC5DrwAnnotationEntity::CC5DrwAnnotationEntity;
  int GetKind() const override { return annotation_kind::kWelding; }

  struct Symbol {
    int code = 0, detail = 0, variant = 1;
  };
  struct Flags {
    bool leaderA = false, leaderB = false;
    std::array<bool, 3> line{};
  };
  DrwResult<Flags> GetFlags() const;
  DrwResult<Symbol> GetFirstSymbol() const { return ReadSymbol(0, 2); }
  DrwResult<Symbol> GetSecondSymbol() const { return ReadSymbol(1, 3); }
  // That of the first of its texts.
  DrwResult<annotation::TextStyle> GetTextStyle() const;
  DrwResult<annotation::TextFrame> GetTextFrame() const;
  // Text `index` (1 to 5) of "EncodedStrings", with its font codes.
  DrwResult<std::optional<std::pair<std::string, std::string>>> GetText(int index) const;

 private:
  DrwResult<Symbol> ReadSymbol(std::size_t codeAt, std::size_t packedAt) const;
};

class CC5DrwRoughnessInside final : public CC5DrwAnnotationEntity {
 public:
  CC5DrwRoughnessInside(const CC5SpecObject* object, const CC5DrwDocumentInside& document);
  int GetKind() const override { return annotation_kind::kRoughness; }

  DrwResult<annotation::TextFrame> GetTextFrame() const;
  DrwResult<annotation::TextStyle> GetTextStyle() const;
  DrwResult<annotation::RoughnessCodes> GetRoughType() const;
  DrwResult<int> GetInverted() const;
  DrwResult<int> GetRoughMode() const;
  // Field 1 to 8 of the symbol, with its font codes.
  DrwResult<std::optional<std::pair<std::string, std::string>>> GetText(int field) const;
};

class CC5DrwGeometricToleranceInside final : public CC5DrwAnnotationEntity {
 public:
  CC5DrwGeometricToleranceInside(const CC5SpecObject* object, const CC5DrwDocumentInside& document);
  int GetKind() const override { return annotation_kind::kGeometricTolerance; }

  DrwResult<int> GetRowCount() const;
  DrwResult<int> GetLastBoxIndex(int row) const;
  DrwResult<int> GetToleranceType(int row) const;
  DrwResult<annotation::TextFrame> GetTextFrame() const;
  // The style of the text above the boxes.
  DrwResult<annotation::TextStyle> GetUpperTextStyle() const;
  using Text = std::optional<std::pair<std::string, std::string>>;
  DrwResult<Text> GetUpperText() const { return Plain("UpperText"); }
  DrwResult<Text> GetLowerText() const { return Plain("LowerText"); }
  DrwResult<Text> GetBoxText(int row, int box) const;

 private:
  DrwResult<Text> Plain(std::string_view attribute) const;
};

// A datum feature or a datum target.
class CC5DrwDatumInside final : public CC5DrwAnnotationEntity {
 public:
  CC5DrwDatumInside(const CC5SpecObject* object, const CC5DrwDocumentInside& document, bool target);
  int GetKind() const override {
    return target_ ? annotation_kind::kDatumTarget : annotation_kind::kDatum;
  }

  DrwResult<double> GetAngle() const;
  DrwResult<CC5DrwAnnotationAttributes::Anchor> GetAnchor() const {
    return CC5DrwAnnotationAttributes(object_, document_).GetAnchor();
  }
  DrwResult<annotation::TextStyle> GetTextStyle() const {
    return CC5DrwAnnotationAttributes(object_, document_).GetTextStyle(true);
  }
  // The label of the first sub-text; a target also has a second.
  DrwResult<std::optional<std::string>> GetLabel(std::size_t subtext = 0) const;
  // Whether a target's label is a diameter.
  bool HasDiameter() const {
    return object_ != nullptr && FirstInt(*object_, "HasDiameter").value_or(0) != 0;
  }

 private:
  bool target_;
};

}  // namespace quilmora::v5
