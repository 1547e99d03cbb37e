// drawing_document.h: a drawing, its sheets, its views and their make-up, read from the tree.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model-v5/container/doc_prop.h"
#include "model-v5/container/file.h"
#include "model-v5/container/locate.h"
#include "model-v5/drawing/drawing_values.h"
#include "model-v5/drawing/view_entity.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

// What GetKind answers for the objects of a drawing.
namespace drawing_kind {
inline constexpr int kDocument = 0;
inline constexpr int kView = 1;
inline constexpr int kSheet = 2;
inline constexpr int kViewMakeUp = 3;
}  // namespace drawing_kind

class CC5DraftingEntity {
 public:
  virtual ~CC5DraftingEntity() = default;
  virtual int GetKind() const = 0;
  // Of the specification object, or -1 without one.
  virtual int GetId() const = 0;
};

class CC5DrwDocumentInside;

// Where a linked document lies now, and whether it is there.
struct DrwLink {
  std::string path;
  bool found = false;
  bool otherDocument = false;  // A file of that name that is not the document that was linked.
};

class CC5DrwSheetInside final : public CC5DraftingEntity {
 public:
  CC5DrwSheetInside(const CC5SpecObject* object, const CC5DrwDocumentInside& document);

  int GetKind() const override { return drawing_kind::kSheet; }
  int GetId() const override { return object_ != nullptr ? object_->GetId() : -1; }

  DrwResult<std::string> GetStandard() const { return FormatText("Standard"); }
  DrwResult<std::string> GetFormatName() const { return FormatText("FormatName"); }
  DrwResult<int> GetOrientation() const;
  DrwResult<int> GetProjectionMethod() const;
  // Width and height in metres, as the format states them: an A4 upright is 0.21 by 0.297.
  DrwResult<std::array<double, 2>> GetFormatSize() const;
  DrwResult<int> GetViewCount() const;
  std::vector<int> GetViewPositions() const;
  // A view or view make-up; done with none where the list has a gap.
  DrwResult<std::unique_ptr<CC5DraftingEntity>> GetView(int position) const;
  DrwResult<int> GetCurrentViewId() const;
  DrwResult<double> GetScale() const;
  DrwResult<std::optional<std::string>> GetName() const;

  const CC5SpecObject* GetObject() const { return object_; }

 private:
  DrwResult<std::string> FormatText(std::string_view attribute) const;

  const CC5SpecObject* object_;
  const CC5SpecObject* format_ = nullptr;
  std::map<int, int> views_;  // Position in "ViewList" to the view's id.
  const CC5DrwDocumentInside& document_;
};

enum class DrwViewList {
  kGeneratedGeometry,  // Generated items that have a geometry record.
  kGeneratedItems,
  kGeometry,  // The view's own sketch elements.
  kDressUp,
  kAnnotations,
};

class CC5DrwViewInside final : public CC5DraftingEntity {
 public:
  CC5DrwViewInside(const CC5SpecObject* object, const CC5SpecObject* owner,
                   const CC5DrwDocumentInside& document);

  int GetKind() const override { return drawing_kind::kView; }
  int GetId() const override { return object_ != nullptr ? object_->GetId() : -1; }

  // The documents that the view shows, by the keys that can be loaded.
  DrwResult<int> GetLinkCount() const;
  DrwResult<DrwLink> GetLink(int index) const;

  std::span<const CC5DrwViewEntityInside> GetEntities(DrwViewList list) const {
    return lists_[static_cast<std::size_t>(list)];
  }

  const CC5SpecObject* GetObject() const { return object_; }
  const CC5SpecObject* GetOwner() const { return owner_; }

 private:
  void CollectGenerated();
  void CollectGeometry();
  void CollectDressUp(const CC5SpecObject& container);
  void CollectAnnotations(const CC5SpecObject& container);
  void Add(DrwViewList list, CC5DrwViewEntityInside entity) {
    lists_[static_cast<std::size_t>(list)].push_back(std::move(entity));
  }

  const CC5SpecObject* object_;
  const CC5SpecObject* owner_;
  const CC5DrwDocumentInside& document_;
  mutable std::vector<int> linkKeys_;
  std::array<std::vector<CC5DrwViewEntityInside>, 5> lists_;
};

class CC5DrwViewMakeUpInside final : public CC5DraftingEntity {
 public:
  CC5DrwViewMakeUpInside(const CC5SpecObject* object, const CC5SpecObject* owner)
      : object_(object), owner_(owner) {}

  int GetKind() const override { return drawing_kind::kViewMakeUp; }
  int GetId() const override { return object_ != nullptr ? object_->GetId() : -1; }

  DrwResult<int> IsShown() const;
  DrwResult<double> GetAngle() const { return LiteralOf("Angle"); }
  DrwResult<double> GetScale() const { return LiteralOf("Scale"); }
  DrwResult<double> GetScaleFactor() const;
  DrwResult<std::array<double, 2>> GetPosition() const;

  const CC5SpecObject* GetObject() const { return object_; }

 private:
  DrwResult<double> LiteralOf(std::string_view attribute) const;

  const CC5SpecObject* object_;
  const CC5SpecObject* owner_;
};

class CC5DrwDocumentInside final : public CC5DraftingEntity {
 public:
  // Reads "CATDrwCont" and the generated geometry of an opened file. A document that cannot be
  // read has no root, and GetProblems says why.
  explicit CC5DrwDocumentInside(const C5File& file);
  // Over a tree that is already read.
  explicit CC5DrwDocumentInside(std::unique_ptr<CC5SpecBlock> drawing,
                                std::unique_ptr<C5GeomContext> geometry = nullptr);
  ~CC5DrwDocumentInside() override;

  int GetKind() const override { return drawing_kind::kDocument; }
  int GetId() const override { return root_ != nullptr ? root_->GetId() : -1; }

  DrwResult<int> GetSheetCount() const;
  // The positions in "SheetList" that hold a sheet, in order.
  std::vector<int> GetSheetPositions() const;
  DrwResult<std::unique_ptr<CC5DraftingEntity>> GetSheet(int position) const;
  DrwResult<int> GetCurrentSheetId() const;

  const CC5SpecObject* GetRoot() const { return root_; }
  const CC5SpecBlock* GetSpecBlock() const { return drawing_.get(); }
  // The generated geometry; null when the drawing has none that can be read.
  const C5GeomContext* GetGeometry() const { return geometry_.get(); }
  // The position of the geometry record of that id, or -1.
  int FindMappedIndex(int recordId) const;
  const CC5DocProp& GetDocProp() const { return docProp_; }
  // Where the linked document of that key lies now; nothing for an unknown key.
  std::optional<DrwLink> FindLink(int key) const;
  // Above 12 for recent documents.
  int GetLevel() const { return drawing_ != nullptr ? drawing_->GetLevel() : 0; }
  const std::vector<std::string>& GetProblems() const { return problems_; }

 private:
  void FindRoot();

  std::string path_;
  std::unique_ptr<CC5SpecBlock> drawing_;
  std::unique_ptr<C5GeomContext> geometry_;
  CC5DocProp docProp_;
  const CC5SpecObject* root_ = nullptr;
  std::map<int, int> sheets_;  // Position in "SheetList" to the sheet's id.
  std::vector<std::string> problems_;
  mutable DocumentLocator locator_;
};

}  // namespace quilmora::v5
