// drawing.cpp: a whole drawing, and every reader that its sheets and views hand out.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "model-v5/drawing/dimension.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/drawing/dress_up.h"
#include "model-v5/drawing/geometry_2d.h"
#include "model-v5/drawing/table.h"

namespace {

using namespace quilmora::v5;

// Opens the input as a drawing and goes from sheets to views to entities, handing each entity's
// geometry, dress-up and annotation to a function for that kind. Those functions find the concrete
// type by dynamic_cast and call its getters, discarding the results. A type that no branch names
// is passed over, though an annotation still has its leaders read. Only table cells lead back into
// an annotation, one level deep.
void ReadGeometry(const CC5DrwGeomEntity* geometry) {
  // A dynamic_cast of a null pointer gives null, so an entity without geometry falls through all
  // the branches and callers need no check.
  if (const auto* arc = dynamic_cast<const CC5Drw2DArc*>(geometry)) {
    std::ignore = arc->IsFullCircle();
    std::ignore = arc->GetCenter();
  } else if (const auto* ellipse = dynamic_cast<const CC5Drw2DEllipse*>(geometry)) {
    std::ignore = ellipse->GetEndAngle();
  } else if (const auto* spline = dynamic_cast<const CC5Drw2DSpline*>(geometry)) {
    for (int i = 0; i <= spline->GetControlPointCount().value; ++i)
      std::ignore = spline->GetControlPoint(i);
  } else if (const auto* point = dynamic_cast<const CC5Drw2DCtrlPoint*>(geometry)) {
    std::ignore = point->GetTangent();
  } else if (const auto* curve = dynamic_cast<const CC5Drw2DLinkedCurve*>(geometry)) {
    for (const char* part : {"Crv1", "Crv2", "StartPoint", "EndPoint", "TgtIntPt"})
      std::ignore = curve->GetPart(part);
  }
}

// Accepts null as ReadGeometry does: each cast then fails and nothing is read.
void ReadDressUp(const CC5DrwDressUpEntity* dressUp) {
  if (const auto* line = dynamic_cast<const CC5DrwDressUpCenterLine*>(dressUp)) {
    std::ignore = line->GetStrokes();
    std::ignore = line->GetThreadValue();
  } else if (const auto* axis = dynamic_cast<const CC5DrwDressUpAxisLine*>(dressUp)) {
    std::ignore = axis->GetElements();
    std::ignore = axis->GetExtent();
  } else if (const auto* fill = dynamic_cast<const CC5DrwDressUpAreaFill*>(dressUp)) {
    // The outer and inner elements have separate counts, so each loop must keep to its own.
    for (int i = 0; i < fill->GetOuterCount().value; ++i) std::ignore = fill->GetOuterElement(i);
    for (int i = 0; i < fill->GetInnerCount().value; ++i) std::ignore = fill->GetInnerElement(i);
    std::ignore = fill->GetPattern();
  } else if (const auto* arrow = dynamic_cast<const CC5DrwDressUpArrow*>(dressUp)) {
    for (int i = 0; i <= arrow->GetGapCount().value; ++i) std::ignore = arrow->GetGap(i);
    std::ignore = arrow->GetHeadReference();
  }
}

// Takes a reference, so the caller must rule out null first. The depth is 0 for a view's own
// annotation and 1 for one found in a table cell.
void ReadAnnotation(const CC5DrwAnnotationEntity& annotation, int depth) {
  // Leaders belong to the base type and are read before the casts, whatever the kind of
  // annotation.
  for (int i = 0; i < annotation.GetLeaderCount().value; ++i) std::ignore = annotation.GetLeader(i);
  if (const auto* text = dynamic_cast<const CC5DrwTextInside*>(&annotation)) {
    std::ignore = text->GetShownText();
    std::ignore = text->GetTextFrame();
  } else if (const auto* dimension = dynamic_cast<const CC5DrwDimensionInside*>(&annotation)) {
    std::ignore = dimension->GetValuePosition();
    std::ignore = dimension->GetTolerance();
    std::ignore = dimension->GetTextList();
    std::ignore = dimension->GetDimensionType();
  } else if (const auto* table = dynamic_cast<const CC5DrwTableInside*>(&annotation)) {
    // A cell's text is read once, as the views' own annotations are.
    const long long cells =
        static_cast<long long>(table->GetRowCount().value) * table->GetColumnCount().value;
    // The row and column counts can claim far more cells than the table stores, so the walk is
    // bounded by the stored ones. With 3 stored cells the limit is 4 * 3 + 64 = 76: a table of 8
    // by 9 is walked, one of 10 by 10 is not.
    if (cells > 4LL * table->GetStoredCellCount() + 64) return;
    // Rows and columns count from 1. The depth test keeps a table inside a cell from walking its
    // own cells, which ends the recursion even if tables refer to each other.
    for (int row = 1; row <= table->GetRowCount().value && depth == 0; ++row) {
      for (int column = 1; column <= table->GetColumnCount().value; ++column) {
        std::ignore = table->GetCellRegion(row, column);
        if (const auto cell = table->GetCellContent(row, column).value; cell.annotation)
          ReadAnnotation(*cell.annotation, depth + 1);
      }
    }
  } else if (const auto* tolerance =
                 dynamic_cast<const CC5DrwGeometricToleranceInside*>(&annotation)) {
    // Rows count from 1 but boxes from 0, and the last box index is itself read, so a row whose
    // last index is 2 gives three texts.
    for (int row = 1; row <= tolerance->GetRowCount().value; ++row)
      for (int box = 0; box <= tolerance->GetLastBoxIndex(row).value; ++box)
        std::ignore = tolerance->GetBoxText(row, box);
  } else if (const auto* roughness = dynamic_cast<const CC5DrwRoughnessInside*>(&annotation)) {
    for (int field = 1; field <= 8; ++field) std::ignore = roughness->GetText(field);
  } else if (const auto* welding = dynamic_cast<const CC5DrwWeldingInside*>(&annotation)) {
    for (int index = 1; index <= 5; ++index) std::ignore = welding->GetText(index);
  }
}

// Asks every entity for all three kinds of content whichever list it came from, and relies on the
// null handling below for those it lacks.
void ReadView(const CC5DrwViewInside& view) {
  for (int i = 0; i < view.GetLinkCount().value; ++i) std::ignore = view.GetLink(i);
  for (const DrwViewList list :
       {DrwViewList::kGeneratedGeometry, DrwViewList::kGeneratedItems, DrwViewList::kGeometry,
        DrwViewList::kDressUp, DrwViewList::kAnnotations}) {
    for (const CC5DrwViewEntityInside& entity : view.GetEntities(list)) {
      std::ignore = entity.GetLineAttributes();
      // The returned temporary lives until the end of the full statement, so the raw pointer taken
      // from it stays usable for the whole call.
      ReadGeometry(entity.GetGeometry().value.get());
      ReadDressUp(entity.GetDressUp().value.get());
      if (const auto annotation = entity.GetAnnotation().value) ReadAnnotation(*annotation, 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  C5File file;
  // The whole input is the file, with no settings bytes at its head. Any status but kOk ends the
  // run before a document is built on the file.
  if (file.Open(quilmora::Bytes(data, data + size)) != file_status::kOk) return 0;
  const CC5DrwDocumentInside document(file);
  std::ignore = document.GetCurrentSheetId();
  for (const int position : document.GetSheetPositions()) {
    // This must outlive the raw sheet pointer below, which only views the same object.
    const auto item = document.GetSheet(position).value;
    const auto* sheet = dynamic_cast<const CC5DrwSheetInside*>(item.get());
    // Reached both for a position that gives no sheet and for an item of another type; the
    // remaining positions are still tried.
    if (sheet == nullptr) continue;
    std::ignore = sheet->GetFormatSize();
    std::ignore = sheet->GetProjectionMethod();
    for (const int at : sheet->GetViewPositions())
      if (const auto view = sheet->GetView(at).value)
        if (const auto* read = dynamic_cast<const CC5DrwViewInside*>(view.get())) ReadView(*read);
  }
  return 0;
}
