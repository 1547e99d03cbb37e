// dress_up.h: centre lines, threads, axis lines, area fills with their patterns, and arrows.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "model-v5/drawing/geometry_2d.h"

namespace quilmora::v5 {

namespace dress_up_kind {
// Defines read-only views of the drawing's decorations. Each view wraps a specification object
// that it does not own, and GetKind reports one of these numbers, which carry on from the geometry
// kinds 8 to 18 so that the two ranges never overlap. Getters return a status with the value, and
// geometry comes back as a separate entity owned by the caller. The area fill and the arrow gather
// data in members that several of their getters share.
inline constexpr int kCenterLine = 19;
inline constexpr int kAxisLine = 20;
inline constexpr int kThread = 21;
inline constexpr int kAreaFill = 22;
inline constexpr int kHatchPattern = 23;
inline constexpr int kDottingPattern = 24;
inline constexpr int kColoringPattern = 25;
inline constexpr int kMotifPattern = 26;
inline constexpr int kArrow = 27;
}  // namespace dress_up_kind

// Callers hold dress-ups by this base, so the virtual destructor is needed for a unique_ptr to
// destroy the derived reader properly. GetKind tells them which class to cast to.
class CC5DrwDressUpEntity {
 public:
  virtual ~CC5DrwDressUpEntity() = default;
  virtual int GetKind() const = 0;
};

// Two strokes, each from one point to another.
struct DrwStrokes {
  std::array<DrwPoint2, 2> first{}, second{};
};

// One class serves two kinds: the flag given at construction decides whether GetKind reports 21
// for a thread or 19 for a centre line.
class CC5DrwDressUpCenterLine final : public CC5DrwDressUpEntity {
 public:
  CC5DrwDressUpCenterLine(const CC5SpecObject* object, bool thread)
      : object_(object), thread_(thread) {}
  int GetKind() const override {
    return thread_ ? dress_up_kind::kThread : dress_up_kind::kCenterLine;
  }

  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetElement() const;
  DrwResult<DrwPoint2> GetCenter() const;
  DrwResult<DrwPoint2> GetReferencePoint() const;
  DrwResult<DrwPoint2> GetRadialValues() const;
  DrwResult<DrwStrokes> GetStrokes() const;
  DrwResult<double> GetThreadValue() const;

 private:
  const CC5SpecObject* Element() const;
  std::span<const double> Coordinates() const;
  DrwPoint2 ReferenceDirection() const;

  // Not owned: the specification object has to outlive this reader.
  const CC5SpecObject* object_;
  bool thread_;
};

class CC5DrwDressUpAxisLine final : public CC5DrwDressUpEntity {
 public:
  explicit CC5DrwDressUpAxisLine(const CC5SpecObject* object) : object_(object) {}
  int GetKind() const override { return dress_up_kind::kAxisLine; }

  DrwResult<std::array<std::unique_ptr<CC5DrwGeomEntity>, 2>> GetElements() const;
  DrwResult<DrwPoint2> GetCenter() const;
  DrwResult<DrwPoint2> GetDirection() const;
  // Where the line starts and ends along its direction.
  DrwResult<DrwPoint2> GetExtent() const;

 private:
  const CC5SpecObject* object_;
};

class CC5DrwDressUpAreaFill final : public CC5DrwDressUpEntity {
 public:
  // Keeps a reference to the document, which must outlive the fill.
  CC5DrwDressUpAreaFill(const CC5SpecObject* object, const CC5DrwDocumentInside& document);
  int GetKind() const override { return dress_up_kind::kAreaFill; }

  DrwResult<int> GetOuterCount() const;
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetOuterElement(int index) const {
    return Element(outer_, index, DrwStatus::kNoObject);
  }
  DrwResult<int> GetInnerCount() const;
  // Shares Element with the outer contour but passes another map and another status, kAbsent in
  // place of kNoObject, so callers should not expect both contours to fail alike.
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetInnerElement(int index) const {
    return Element(inner_, index, DrwStatus::kAbsent);
  }
  DrwResult<std::unique_ptr<CC5DrwDressUpEntity>> GetPattern() const;

 private:
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> Element(const std::map<int, int>& contour, int index,
                                                       DrwStatus withoutBlock) const;

  const CC5SpecObject* object_;
  // Ordered by position, so walking a map follows the contour's numbering even if positions are
  // missing.
  std::map<int, int> outer_, inner_;  // Position to the id of a break element.
  const CC5DrwDocumentInside& document_;
};

// Hatching, dotting, colouring and motif patterns, which differ in the attributes they have.
class CC5DrwDressUpPattern final : public CC5DrwDressUpEntity {
 public:
  // The kind is stored unchecked, so pass one of the four pattern kinds, 23 to 26.
  CC5DrwDressUpPattern(const CC5SpecObject* object, int kind) : object_(object), kind_(kind) {}
  int GetKind() const override { return kind_; }

  DrwResult<DrwColor> GetColor() const;
  // Two levels of absence: check the status first, then whether the optional holds a string.
  DrwResult<std::optional<std::string>> GetComment() const;
  // "Angle", "Offset", "Pitch", "MotifAngle", "MotifScale" and the like.
  DrwResult<double> GetDouble(std::string_view attribute, bool emptyIsAbsent) const;
  // The ids of the hatch's own elements.
  std::vector<int> GetHatchings() const;

 private:
  const CC5SpecObject* object_;
  int kind_;
};

class CC5DrwDressUpArrow final : public CC5DrwDressUpEntity {
 public:
  explicit CC5DrwDressUpArrow(const CC5SpecObject* object);
  int GetKind() const override { return dress_up_kind::kArrow; }

  // Tail, then head; -1 where absent.
  DrwResult<std::array<int, 2>> GetSymbolTypes() const;
  DrwResult<int> GetPointCount() const;
  DrwResult<DrwPoint2> GetPoint(int index) const;
  DrwResult<int> GetGapCount() const;
  DrwResult<DrwPoint2> GetGap(int index) const;
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetHeadReference() const { return Reference(head_); }
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetTailReference() const { return Reference(tail_); }

 private:
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> Reference(const CC5SpecObject* reference) const;

  const CC5SpecObject* object_;
  // Index 0 is the tail and index 1 the head; -1 stands until a symbol is found.
  std::array<int, 2> symbols_{-1, -1};
  std::vector<DrwPoint2> points_;
  std::vector<double> gaps_;
  // Borrowed pointers, null when the arrow has no such reference.
  const CC5SpecObject* head_ = nullptr;
  const CC5SpecObject* tail_ = nullptr;
};

}  // namespace quilmora::v5
