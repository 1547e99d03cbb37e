// table.cpp: maps a table's cells through its orientation, and finds its merged regions.
#include "model-v5/drawing/table.h"

#include <algorithm>
#include <climits>

#include "model-v5/drawing/factory.h"

namespace quilmora::v5 {
namespace {

using Status = DrwStatus;

// Reads a table held as a spec object: its size, cell contents, row and column sizes and merged
// regions. Callers name cells by 1-based rows and columns as seen through the orientation;
// StorageIndex turns these into a 0-based storage index, and FromStorage turns an index back into
// a row and column. The constructor walks the merge codes once in stored coordinates and fills
// regions_ and merges_. GetCellRegion later looks a cell up there and converts the result, so the
// map must be built before that call. The other readers go to the object's attributes on each
// call.
constexpr int kOrientations = 8;

// The codes of merged cells: 16 marks the merge, and its low bits the borders of the region that
// the cell lies on (1 right, 2 bottom, 4 left, 8 top).
struct Walk {
  // The start code carries the 16 mark and the stop code does not, so a walk ends on a cell whose
  // whole code equals the stop.
  int start;
  int stop;
  int rowStep;     // -1 up, +1 down, 0 along the row only.
  int columnStep;  // -1 left, +1 right.
  // Codes after which a diagonal walk leaves the row it is in. Straight walks never consult the
  // list, so theirs is empty.
  std::initializer_list<int> rowEnds;
};
// Each walk runs from one border or corner of the region to the opposite one. Code 19 is 16 + 1 +
// 2, the bottom right corner, so its walk goes left and up until it meets 12, which is 4 + 8, the
// top left corner.
const Walk kWalks[] = {
    {17, 4, 0, -1, {}},
    {20, 1, 0, +1, {}},
    {18, 8, -1, 0, {}},
    {24, 2, +1, 0, {}},
    {19, 12, -1, -1, {0, 6, 14}},
    {22, 9, -1, +1, {0, 3, 11}},
    {25, 6, +1, -1, {0, 9, 12, 14}},
    {28, 3, +1, +1, {0, 9, 11}},
};

}  // namespace

CC5DrwTableInside::CC5DrwTableInside(const CC5SpecObject* object,
                                     const CC5DrwDocumentInside& document)
    : CC5DrwAnnotationEntity(object, document) {
  // This reads object_, which the base class has set by now, and fills merges_ and regions_, which
  // are constructed before the body runs.
  BuildMergeMap();
}

// Rows come from the low 16 bits and columns from the high 16. Raw bytes 5, 0, 3, 0 give 5 rows
// and 3 columns, as does the plain value 0x00030005. The raw entry wins when there is one, and a
// missing or empty attribute gives a 0 by 0 table.
CC5DrwTableInside::Size CC5DrwTableInside::StoredSize() const {
  const CC5SpecAttribute* size =
      object_ != nullptr ? object_->FindAttribute("SizeColRowTable") : nullptr;
  if (size == nullptr || size->value.Ints().empty()) return {};
  if (!size->rawEntries.empty()) {
    const SpecRawInt& raw = size->rawEntries.front();
    return {raw[0] | raw[1] << 8, raw[2] | raw[3] << 8};
  }
  const auto value = static_cast<std::uint32_t>(size->value.Ints().front());
  return {static_cast<int>(value & 0xFFFF), static_cast<int>(value >> 16)};
}

// A missing value or one outside 0 to 7 counts as orientation 0, so callers can test its bits
// without a range check.
int CC5DrwTableInside::Orientation() const {
  const int stored = object_ != nullptr ? FirstInt(*object_, "InvertAtt").value_or(0) : 0;
  return stored >= 0 && stored < kOrientations ? stored : 0;
}

DrwResult<annotation::TextFrame> CC5DrwTableInside::GetTextFrame() const {
  annotation::TextFrame frame;
  frame.justification = 4;
  if (object_ == nullptr) return {Status::kNoObject, frame};
  frame = annotation::ReadTextFrame(*object_, annotation::kTableFrame);
  // The fixed values must follow the read, because the assignment above replaces the whole frame,
  // including the justification set for the early return.
  frame.anchor = FirstInt(*object_, "AnchorPoint").value_or(1);
  frame.anchorRow = 0;
  frame.lineSpacing = 0.0;
  frame.justification = 4;
  return {Status::kDone, frame};
}

DrwResult<int> CC5DrwTableInside::GetOrientation() const {
  if (object_ == nullptr) return {Status::kNoObject};
  return {Status::kDone, Orientation()};
}

// An odd orientation swaps the stored rows and columns; GetColumnCount makes the opposite choice,
// and the two must stay in step.
DrwResult<int> CC5DrwTableInside::GetRowCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const Size size = StoredSize();
  return {Status::kDone, Orientation() % 2 == 0 ? size.rows : size.columns};
}

DrwResult<int> CC5DrwTableInside::GetColumnCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const Size size = StoredSize();
  return {Status::kDone, Orientation() % 2 == 0 ? size.columns : size.rows};
}

int CC5DrwTableInside::GetStoredCellCount() const {
  return object_ != nullptr ? static_cast<int>(object_->GetObjects("CellList").size()) : 0;
}

bool CC5DrwTableInside::IsInside(int row, int column) const {
  return row >= 1 && row <= GetRowCount().value && column >= 1 && column <= GetColumnCount().value;
}

// With 2 stored rows of 3 columns and orientation 3, the reader sees 3 rows of 2 columns. Cell (1,
// 2) gives r = 3 - 1 = 2 and c = 1, so its index is 1 * 3 + 2 = 5, the last stored cell.
int CC5DrwTableInside::StorageIndex(int row, int column) const {
  if (!IsInside(row, column)) return -1;
  const int rows = GetRowCount().value, columns = GetColumnCount().value;
  // Odd orientations store by columns; bit 2 reverses the rows, bit 4 the columns.
  const int orientation = Orientation();
  const int r = orientation & 2 ? rows - row : row - 1;
  const int c = orientation & 4 ? columns - column : column - 1;
  return orientation % 2 == 0 ? r * columns + c : c * rows + r;
}

// The cell that a storage index names, with no reversal undone.
std::pair<int, int> CC5DrwTableInside::FromStorage(int index) const {
  // Under orientation 3 with 3 visible rows, index 5 gives (5 % 3 + 1, 5 / 3 + 1) = (3, 2),
  // although StorageIndex reached 5 from (1, 2). The size readers use this difference to find a
  // reversed row or column in its list. The table must not be empty, since the counts are
  // divisors.
  const int rows = GetRowCount().value, columns = GetColumnCount().value;
  if (Orientation() % 2 == 0) return {index / columns + 1, index % columns + 1};
  return {index % rows + 1, index / rows + 1};
}

// The code is byte 0 of the cell's entry; CellByte serves bytes 1 and 2. The -1 for an index
// without an entry equals no start or stop code. The caller must make sure that object_ is not
// null.
int CC5DrwTableInside::MergeCode(int index) const {
  const CC5SpecAttribute* cells = object_->FindAttribute("CellAttributeList");
  if (cells == nullptr || index < 0 || index >= std::ssize(cells->rawEntries)) return -1;
  return cells->rawEntries[static_cast<std::size_t>(index)][0];
}

void CC5DrwTableInside::BuildMergeMap() {
  if (object_ == nullptr) return;
  const CC5SpecAttribute* cells = object_->FindAttribute("CellAttributeList");
  if (cells == nullptr || cells->rawEntries.empty()) return;
  const Size size = StoredSize();
  // The column count divides the index below. A row count of 0 needs no test, as it leaves no
  // cells to visit.
  if (size.columns == 0) return;
  // Only stored cells can start a region, however large the table says it is.
  const int stored = static_cast<int>(
      std::min<std::size_t>(cells->rawEntries.size(), std::size_t(size.rows) * size.columns));
  for (int start = 0; start < stored; ++start) {
    const int i = start / size.columns, j = start % size.columns;
    {
      const auto walk = std::ranges::find(kWalks, MergeCode(start), &Walk::start);
      if (walk == std::end(kWalks)) continue;
      DrwTableRegion region{i + 1, j + 1, 1, 1, i + 1, j + 1};
      std::vector<int> pushed;
      // The position is kept in stored, 0-based terms. rowStart is the index of the cell in the
      // starting column of the current row, from which a row step is taken.
      int index = start, row = i, column = j, rowStart = start;
      // Each step moves to a new stored cell; their number bounds the walk.
      for (int steps = 0; steps <= stored; ++steps) {
        const int code = MergeCode(index);
        if (code == walk->stop) break;
        int nextRow = row, nextColumn = column + walk->columnStep, next = index;
        bool alongRow = walk->columnStep != 0;
        // A diagonal walk sweeps a row before it moves to the next. For a 2 by 2 region with codes
        // 19, 6, 9 and 12, it steps left from 19, changes row at 6, steps left from 9 and stops at
        // 12, with both spans at 2.
        if (walk->rowStep != 0 && walk->columnStep != 0) {
          alongRow = nextColumn >= 0 && nextColumn < size.columns &&
                     std::ranges::find(walk->rowEnds, code) == walk->rowEnds.end();
        } else if (walk->rowStep != 0) {
          alongRow = false;
        }
        if (alongRow) {
          if (nextColumn < 0 || nextColumn >= size.columns) break;
          // Taking the column off the index gives the first cell of the row.
          next = (index - column) + nextColumn;
        } else {
          nextRow = row + walk->rowStep;
          if (nextRow < 0 || nextRow >= size.rows) break;
          // A new row is swept from the column in which the region started, not from the edge of
          // the table.
          nextColumn = j;
          rowStart += walk->rowStep * size.columns;
          next = rowStart;
        }
        // Leaving before the push keeps the current cell out of the list; it is entered after the
        // loop as the last cell.
        if (MergeCode(next) < 0) break;
        pushed.push_back(index);
        index = next;
        row = nextRow;
        column = nextColumn;
        if (alongRow) {
          ++region.columnSpan;
        } else {
          ++region.rowSpan;
          // The width is counted afresh in each row, so the final span is that of the last row
          // walked.
          if (walk->columnStep != 0) region.columnSpan = 1;
        }
      }
      region.endRow = row + 1;
      region.endColumn = column + 1;
      regions_.push_back(region);
      const std::size_t at = regions_.size() - 1;
      // The cell where the walk ended was never pushed, so it is entered by itself. A walk that
      // ends without meeting its stop code still records the region it covered.
      merges_.emplace(index, at);
      for (const int cell : pushed) merges_.emplace(cell, at);
    }
  }
}

// The stored region is copied and converted on each call. A cell inside the table but in no region
// answers kDone with spans of 0 and its own position as the end.
DrwResult<DrwTableRegion> CC5DrwTableInside::GetCellRegion(int row, int column) const {
  if (!IsInside(row, column)) return {Status::kOutOfRange};
  DrwTableRegion region{0, 0, 0, 0, row, column};
  const auto found = merges_.find(StorageIndex(row, column));
  if (found == merges_.end()) return {Status::kDone, region};
  region = regions_[found->second];
  if (region.rowSpan == 0 && region.columnSpan == 0) return {Status::kDone, region};
  const bool odd = Orientation() % 2 == 1;
  const Size size = StoredSize();
  // The stored cells are turned into the cells that the reader sees.
  const auto logical = [&](int storedRow, int storedColumn) {
    return FromStorage((storedRow - 1) * size.columns + (storedColumn - 1));
  };
  const auto [endRow, endColumn] = logical(region.endRow, region.endColumn);
  int rowSpan = region.rowSpan, columnSpan = region.columnSpan;
  // The spans are counted without sign, so the start cell's code has to tell which way the walk
  // went.
  const int code = MergeCode((region.row - 1) * size.columns + region.column - 1);
  if (code == 17 || code == 25 || code == 19) columnSpan = -columnSpan;
  if (code == 18 || code == 22 || code == 19) rowSpan = -rowSpan;
  // A span of 3 upwards from row 5 is -3 here and gives 5 - 3 + 1 = 3; a span of 1 stays on its
  // row in either direction.
  const int lastRow = region.row + (rowSpan > 0 ? rowSpan - 1 : rowSpan + 1);
  const int lastColumn = region.column + (columnSpan > 0 ? columnSpan - 1 : columnSpan + 1);
  // Pairs compare by row and then by column, so the least of the four converted corners is the top
  // left one.
  std::pair<int, int> first{INT_MAX, INT_MAX};
  for (const int r : {region.row, lastRow})
    for (const int c : {region.column, lastColumn}) first = std::min(first, logical(r, c));
  // The stored row and column are overwritten only now, after the code and the corners have been
  // worked out from them.
  region.row = first.first;
  region.column = first.second;
  region.endRow = endRow;
  region.endColumn = endColumn;
  region.rowSpan = std::abs(odd ? columnSpan : rowSpan);
  region.columnSpan = std::abs(odd ? rowSpan : columnSpan);
  return {Status::kDone, region};
}

// The preset accompanies each failing status: 15 for a border and 1 for an attribute. IsInside has
// passed when the index is computed, so it cannot be -1 and only its upper end needs a test.
DrwResult<int> CC5DrwTableInside::CellByte(int row, int column, std::size_t byte,
                                           int preset) const {
  if (!IsInside(row, column)) return {Status::kOutOfRange, preset};
  if (object_ == nullptr) return {Status::kNoObject, preset};
  const CC5SpecAttribute* cells = object_->FindAttribute("CellAttributeList");
  const int index = StorageIndex(row, column);
  if (cells == nullptr || index >= std::ssize(cells->rawEntries)) return {Status::kAbsent, preset};
  return {Status::kDone, cells->rawEntries[static_cast<std::size_t>(index)][byte]};
}

DrwResult<double> CC5DrwTableInside::GetRowHeight(int row) const {
  if (row < 1 || row > GetRowCount().value) return {Status::kOutOfRange};
  if (object_ == nullptr) return {Status::kNoObject};
  // Any column would do, as only the row is kept. In orientation 2 with 3 rows, row 1 leads to the
  // third stored size.
  const int stored = FromStorage(StorageIndex(row, 1)).first;
  if (object_->HasAttribute("RowSize")) {
    const std::span<const double> sizes = object_->GetValue("RowSize").Doubles();
    if (std::ssize(sizes) >= stored)
      return {Status::kDone, sizes[static_cast<std::size_t>(stored - 1)]};
    return {Status::kDone};
  }
  const std::span<const double> sizes = object_->GetValue("SizeColRowList").Doubles();
  if (sizes.empty()) return {Status::kDone};
  // A fallback list that is too short answers -1.0, whereas a short "RowSize" answers kDone with
  // no height set.
  if (std::ssize(sizes) < stored) return {Status::kDone, -1.0};
  return {Status::kDone, sizes[static_cast<std::size_t>(stored - 1)]};
}

DrwResult<double> CC5DrwTableInside::GetColumnWidth(int column) const {
  if (column < 1 || column > GetColumnCount().value) return {Status::kOutOfRange};
  if (object_ == nullptr) return {Status::kNoObject};
  const int stored = FromStorage(StorageIndex(1, column)).second;
  // "ColSize" is preferred whenever it is present, even if it proves too short; the other list is
  // not tried after it.
  const char* list = object_->HasAttribute("ColSize") ? "ColSize" : "SizeColRowList";
  const std::span<const double> sizes = object_->GetValue(list).Doubles();
  if (std::ssize(sizes) >= stored)
    return {Status::kDone, sizes[static_cast<std::size_t>(stored - 1)]};
  return {Status::kDone};
}

DrwResult<CC5DrwTableInside::Content> CC5DrwTableInside::GetCellContent(int row, int column) const {
  if (!IsInside(row, column)) return {Status::kOutOfRange};
  if (object_ == nullptr) return {Status::kNoObject};
  const auto cells = PositionedObjects(*object_, "CellList");
  const auto found = cells.find(StorageIndex(row, column));
  // A cell with no stored object is not an error: it answers kDone with the default content, whose
  // kind is kNoContent.
  if (found == cells.end()) return {Status::kDone};
  const CC5SpecObject& cell = *found->second;
  Content content;
  // A value in "ObjectList" marks a cell that shows a view. Such a cell never falls through to the
  // annotation below, even when its view cannot be made.
  if (cell.GetValue("ObjectList").HasValue()) {
    const CC5SpecObject* shown = cell.GetObjectAttribute("ObjectList");
    if (shown == nullptr) return {Status::kNoObject};
    const CC5SpecObject* parent = shown->GetParent();
    if (parent == nullptr || parent->GetTypeIndex() != drafting::kSheet) return {Status::kNotMade};
    content.view = MakeDrawingItem(shown, parent, document_);
    if (content.view == nullptr) return {Status::kNotMade};
    // The kind that a cell showing a view answers.
    constexpr int kViewContent = 2;
    content.kind = kViewContent;
    return {Status::kDone, std::move(content)};
  }
  content.annotation = MakeDrwAnnotation(&cell, document_);
  if (content.annotation == nullptr) return {Status::kNotMade};
  content.kind = annotation_kind::kText;
  return {Status::kDone, std::move(content)};
}

}  // namespace quilmora::v5
