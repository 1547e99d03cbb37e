// info_drawing.cpp: `info` on a drawing: its sheets, with their views, texts and dimensions.
#include <fmt/core.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/info_sections.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/drawing/dimension.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/drawing/geometry_2d.h"
#include "model-v5/drawing/table.h"

namespace quilmora::cli {
namespace {

using namespace v5;

// Turns a drawing into JSON and prints that JSON as text. DescribeDrawing opens the document and
// calls DescribeSheet for each sheet, which gathers circles, dimensions and annotation texts view
// by view; CollectTexts finds where the texts are by the annotation's dynamic type. One Losses
// object is handed down through all the sheets, and its findings become problems only after the
// last of them. PrintDrawing needs nothing but the JSON.
template <class Entity>
std::unique_ptr<Entity> As(std::unique_ptr<CC5DraftingEntity> item) {
  // The type is tested before release(), so an item of another type still belongs to `item` and is
  // freed on return.
  if (dynamic_cast<Entity*>(item.get()) == nullptr) return nullptr;
  return std::unique_ptr<Entity>(static_cast<Entity*>(item.release()));
}

std::string Shown(const std::optional<std::pair<std::string, std::string>>& text) {
  return text ? DrwDisplayText(text->first, text->second) : std::string();
}

std::string LiteralText(const CC5SpecObject* literal) {
  if (literal == nullptr) return {};
  const std::span<const std::string_view> texts = literal->GetLiteralValue().Strings();
  return texts.empty() ? std::string() : std::string(texts.front());
}

// The texts that an annotation shows; a table shows those of its cells, and a table in a cell is
// not followed, since it may be the table itself.
// What reading the sheets could not show.
struct Losses {
  // Both are sets, so a part that several views link to is reported once.
  std::set<std::string> missingParts;
  std::set<std::string> problems;
};

// Declared ahead because it and CollectTableTexts call each other; `inCell` ends that recursion
// after one level.
void CollectTexts(const CC5DrwAnnotationEntity& annotation, InfoJson& texts, Losses& losses,
                  bool inCell = false);

void CollectTableTexts(const CC5DrwTableInside& table, InfoJson& texts, Losses& losses) {
  // The product below is taken in long long, since two large int counts could overflow. With 10
  // stored cells the limit is 4 * 10 + 64 = 104: a table of 10 by 10 is walked, one of 11 by 10 is
  // not.
  const int rows = table.GetRowCount().value, columns = table.GetColumnCount().value;
  // A damaged size could name billions of cells; only stored ones have texts.
  if (static_cast<long long>(rows) * columns > 4LL * table.GetStoredCellCount() + 64) {
    losses.problems.insert(
        fmt::format("a table of {} by {} cells holds only {}; its texts are left out", rows,
                    columns, table.GetStoredCellCount()));
    return;
  }
  // Rows and columns count from 1, and texts come out row by row. A cell without an annotation
  // adds nothing.
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column)
      if (const auto cell = table.GetCellContent(row, column).value; cell.annotation)
        CollectTexts(*cell.annotation, texts, losses, true);
}

// Drops empty texts, so callers can pass unset values as empty strings without testing them first.
void AddText(const std::string& text, InfoJson& texts) {
  if (!text.empty()) texts.push_back(text);
}

// The first type that matches decides and ends the call. An annotation of a type without a branch
// here adds no text and no problem.
void CollectTexts(const CC5DrwAnnotationEntity& annotation, InfoJson& texts, Losses& losses,
                  bool inCell) {
  if (const auto* text = dynamic_cast<const CC5DrwTextInside*>(&annotation))
    return AddText(Shown(text->GetShownText().value), texts);
  if (const auto* table = dynamic_cast<const CC5DrwTableInside*>(&annotation)) {
    if (!inCell) CollectTableTexts(*table, texts, losses);
    return;
  }
  if (const auto* tolerance = dynamic_cast<const CC5DrwGeometricToleranceInside*>(&annotation)) {
    // The upper text comes first, then the boxes row by row, then the lower text. Rows count from
    // 1, but boxes run from 0 up to and including the last index, so a last index of 2 means three
    // boxes.
    AddText(Shown(tolerance->GetUpperText().value), texts);
    for (int row = 1; row <= tolerance->GetRowCount().value; ++row)
      for (int box = 0; box <= tolerance->GetLastBoxIndex(row).value; ++box)
        AddText(Shown(tolerance->GetBoxText(row, box).value), texts);
    return AddText(Shown(tolerance->GetLowerText().value), texts);
  }
  if (const auto* datum = dynamic_cast<const CC5DrwDatumInside*>(&annotation)) {
    AddText(datum->GetLabel(0).value.value_or(""), texts);
    if (datum->GetKind() == annotation_kind::kDatumTarget)
      AddText(datum->GetLabel(1).value.value_or(""), texts);
    return;
  }
  if (const auto* roughness = dynamic_cast<const CC5DrwRoughnessInside*>(&annotation)) {
    for (int field = 1; field <= 8; ++field) AddText(Shown(roughness->GetText(field).value), texts);
    return;
  }
  if (const auto* welding = dynamic_cast<const CC5DrwWeldingInside*>(&annotation)) {
    for (int index = 1; index <= 5; ++index) AddText(Shown(welding->GetText(index).value), texts);
    return;
  }
  if (const auto* coordinates = dynamic_cast<const CC5DrwCoordDimensionInside*>(&annotation)) {
    // All coordinates make up one text of several lines. Unset ones leave no blank line: 10,
    // unset, 30 becomes two lines, 10 and 30.
    std::string joined;
    for (const std::optional<std::string>& text : coordinates->GetTexts().value)
      if (text) joined += (joined.empty() ? "" : "\n") + *text;
    AddText(joined, texts);
  }
}

// The radii of the full circles that the view draws, as they lie on the sheet.
InfoJson Circles(const CC5DrwViewInside& view, double scale) {
  // Equal radii are kept, one entry per circle. A radius of 5 in a view of scale 2 is listed as
  // 10.
  InfoJson radii = InfoJson::array();
  for (const DrwViewList list : {DrwViewList::kGeneratedGeometry, DrwViewList::kGeometry}) {
    for (const CC5DrwViewEntityInside& entity : view.GetEntities(list)) {
      const auto geometry = entity.GetGeometry().value;
      const auto* arc = dynamic_cast<const CC5Drw2DArc*>(geometry.get());
      // Only a shown state of exactly 1 counts here, while DescribeSheet leaves out an annotation
      // only when its state is 0.
      if (arc != nullptr && arc->IsFullCircle() && entity.IsShown().value == 1)
        radii.push_back(arc->GetRadius().value * scale);
    }
  }
  return radii;
}

// Matches by address, so `view` must be the very object that the sheet's make-ups refer to, not a
// copy. Null means that no make-up names the view, and the caller then uses a scale of 1.
const CC5SpecObject* FindMakeUp(const CC5SpecObject& sheet, const CC5SpecObject& view) {
  for (const CC5SpecObject* makeUp : sheet.GetObjects("ViewMU"))
    if (makeUp->GetObjectAttribute("View") == &view) return makeUp;
  return nullptr;
}

InfoJson DescribeSheet(const CC5DrwSheetInside& sheet, Losses& losses) {
  InfoJson out{{"name", sheet.GetName().value.value_or("")}};
  std::array<double, 2> size = sheet.GetFormatSize().value;
  // A landscape format stores its shorter side first.
  const int orientation = sheet.GetOrientation().value;
  // With orientation 1 the width ends up as the longer side, otherwise as the shorter. A stored
  // 210 by 297 is swapped to 297 by 210 for orientation 1 and left alone for the others.
  if ((orientation == 1) == (size[0] < size[1])) std::swap(size[0], size[1]);
  out["width"] = size[0];
  out["height"] = size[1];
  out["views"] = InfoJson::array();
  out["texts"] = InfoJson::array();
  out["dimensions"] = InfoJson::array();
  for (const int position : sheet.GetViewPositions()) {
    const auto view = As<CC5DrwViewInside>(sheet.GetView(position).value);
    if (view == nullptr) continue;
    const CC5SpecObject* makeUp = FindMakeUp(*sheet.GetObject(), *view->GetObject());
    const double scale = makeUp != nullptr
                             ? CC5DrwViewMakeUpInside(makeUp, sheet.GetObject()).GetScale().value
                             : 1.0;
    const std::string name = LiteralText(view->GetObject()->GetObjectAttribute("Name"));
    for (int link = 0; link < view->GetLinkCount().value; ++link) {
      // A link whose lookup did not finish is passed over; only a finished lookup that found
      // nothing counts as a missing part.
      const DrwResult<DrwLink> found = view->GetLink(link);
      if (found.IsDone() && !found.value.found) losses.missingParts.insert(found.value.path);
    }
    InfoJson texts = InfoJson::array(), dimensions = InfoJson::array();
    for (const CC5DrwViewEntityInside& entity : view->GetEntities(DrwViewList::kAnnotations)) {
      const auto annotation = entity.GetAnnotation().value;
      if (annotation == nullptr || entity.IsShown().value == 0) continue;
      // Dimensions are taken out here because CollectTexts has no branch for this type. Their
      // texts skip AddText, so an empty one is kept too.
      if (const auto* dimension = dynamic_cast<const CC5DrwDimensionInside*>(annotation.get()))
        dimensions.push_back(DrwShownText(*dimension));
      else
        CollectTexts(*annotation, texts, losses);
    }
    // The sheet's lists hold those of all its views, for a reader that asks of the sheet alone.
    for (const InfoJson& text : texts) out["texts"].push_back(text);
    for (const InfoJson& dimension : dimensions) out["dimensions"].push_back(dimension);
    // The lists are moved from here, so the copies into the sheet's own lists have to be made
    // before this.
    out["views"].push_back({{"name", name},
                            {"scale", scale},
                            {"circles", Circles(*view, scale)},
                            {"texts", std::move(texts)},
                            {"dimensions", std::move(dimensions)}});
  }
  return out;
}

// A text of several lines keeps them, each under the one before.
void PrintShown(std::string_view label, const InfoJson& shown) {
  for (const InfoJson& text : shown) {
    // Later lines start at column 15, under the text: 4 spaces of indent plus the label padded to
    // 11. The search goes on from at + 1, past the line break just written back, or it would find
    // the same one forever.
    std::string lines = text.get<std::string>();
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1))
      lines.replace(at, 1, fmt::format("\n{:15}", ""));
    fmt::print("    {:<11}{}\n", label, lines);
  }
}

}  // namespace

ExitCode DescribeDrawing(const os::Path& path, InfoJson& info) {
  const Opened<CC5DrwDocumentInside> opened =
      C5GetManager().OpenDrawing(path.string(), DocumentType::kDrawing);
  if (opened.document == nullptr) {
    info["problems"].push_back(opened.error);
    return ExitCode::kFailed;
  }
  const CC5DrwDocumentInside& document = *opened.document;
  for (const std::string& problem : document.GetProblems()) info["problems"].push_back(problem);
  info["sheets"] = InfoJson::array();
  Losses found;
  for (const int position : document.GetSheetPositions()) {
    const auto sheet = As<CC5DrwSheetInside>(document.GetSheet(position).value);
    if (sheet != nullptr) info["sheets"].push_back(DescribeSheet(*sheet, found));
  }
  // What the views show of a missing part is still read from the drawing.
  for (const std::string& path : found.missingParts)
    info["problems"].push_back(fmt::format("{}, which its views show, is missing", path));
  for (const std::string& problem : found.problems) info["problems"].push_back(problem);
  // Indexing a JSON object by a missing key creates a null entry, so this test may itself add
  // `problems`; erasing it keeps a drawing without problems free of the key.
  if (info["problems"].is_null()) info.erase("problems");
  // Missing parts alone do not change the result. Other problems give kLoss if at least one sheet
  // was listed, and kFailed if none was.
  if (document.GetProblems().empty() && found.problems.empty()) return ExitCode::kDone;
  return info["sheets"].empty() ? ExitCode::kFailed : ExitCode::kLoss;
}

// Every lookup has a default, so an `info` without sheets, as after a failed open, prints nothing.
// The circles stay in the JSON and are not printed.
void PrintDrawing(const InfoJson& info) {
  for (const InfoJson& sheet : info.value("sheets", InfoJson::array())) {
    fmt::print("sheet      {}  {:g} x {:g} mm\n", sheet.value("name", ""),
               sheet.value("width", 0.0), sheet.value("height", 0.0));
    for (const InfoJson& view : sheet.value("views", InfoJson::array())) {
      fmt::print("  view     {}  scale {:g}\n", view.value("name", ""), view.value("scale", 1.0));
      PrintShown("text", view.value("texts", InfoJson::array()));
      PrintShown("dimension", view.value("dimensions", InfoJson::array()));
    }
  }
}

}  // namespace quilmora::cli
