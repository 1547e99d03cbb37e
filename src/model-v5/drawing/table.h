// table.h: tables, stored in one of eight orientations, with regions of merged cells.
#pragma once
#include <map>
#include <memory>

#include "model-v5/drawing/annotations.h"
#include "model-v5/drawing/drawing_document.h"

namespace quilmora::v5 {

// A region of merged cells, as the walk from the cell that starts it finds it.
struct DrwTableRegion {
  int row = 0, column = 0;  // 1-based: where the region was found.
  int rowSpan = 0, columnSpan = 0;
  int endRow = 0, endColumn = 0;
  bool operator==(const DrwTableRegion&) const = default;
};

class CC5DrwTableInside final : public CC5DrwAnnotationEntity {
 public:
  CC5DrwTableInside(const CC5SpecObject* object, const CC5DrwDocumentInside& document);
  int GetKind() const override { return annotation_kind::kTable; }

  DrwResult<int> GetRowCount() const;
  DrwResult<int> GetColumnCount() const;
  DrwResult<int> GetOrientation() const;
  DrwResult<annotation::TextFrame> GetTextFrame() const;
  // Rows and columns count from 1.
  DrwResult<double> GetRowHeight(int row) const;
  DrwResult<double> GetColumnWidth(int column) const;
  struct Content {
    int kind = annotation_kind::kNoContent;
    std::unique_ptr<CC5DrwAnnotationEntity> annotation;
    std::unique_ptr<CC5DraftingEntity> view;
  };
  DrwResult<Content> GetCellContent(int row, int column) const;
  // The region's first cell and spans; spans of 0 for a cell that is not merged.
  DrwResult<DrwTableRegion> GetCellRegion(int row, int column) const;
  DrwResult<int> GetCellBorder(int row, int column) const { return CellByte(row, column, 1, 15); }
  DrwResult<int> GetCellAttribute(int row, int column) const { return CellByte(row, column, 2, 1); }

  // The number of cells whose content is stored.
  int GetStoredCellCount() const;
  // Where the cell at (row, column) lies in storage order; -1 outside the table.
  int StorageIndex(int row, int column) const;

 private:
  struct Size {
    int rows = 0, columns = 0;  // As stored, before the orientation.
  };
  Size StoredSize() const;
  int Orientation() const;
  bool IsInside(int row, int column) const;
  std::pair<int, int> FromStorage(int index) const;
  int MergeCode(int index) const;
  void BuildMergeMap();
  DrwResult<int> CellByte(int row, int column, std::size_t byte, int preset) const;

  std::multimap<int, std::size_t> merges_;  // Storage index to a region.
  std::vector<DrwTableRegion> regions_;
};

}  // namespace quilmora::v5
