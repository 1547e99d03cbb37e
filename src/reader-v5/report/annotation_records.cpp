// annotation_records.cpp: records are plain C structures; these functions are their only owners.
#include "reader-v5/report/annotation_records.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace quilmora::reader {
namespace {

// Builds, deep-copies and frees trees of plain C records: the data holds views, a view holds
// pointers to annotations, and an annotation holds its texts, leaders and sample arrays. The kind
// stored in the entity decides the concrete struct, so creating, copying and freeing switch over
// the same kinds and must change together. Most copies start as a plain assignment and then
// replace each owned pointer, since a pointer left shared would be freed twice. A null text stays
// null throughout.
char* CopyText(const char* text) { return text ? NewText(text) : nullptr; }

SC5ASymboledText CopySymboled(const SC5ASymboledText& from) {
  return {CopyText(from.text), CopyText(from.symbols)};
}

// Resets the pair to null pointers, so freeing the same text again deletes nothing.
void FreeSymboled(SC5ASymboledText& text) {
  delete[] text.text;
  delete[] text.symbols;
  text = {};
}

// An array of `count` elements, each made by `copy`; null for no element.
template <class Item, class Copy>
Item* CopyArray(const Item* from, int count, Copy copy) {
  // A null source or a count of zero or less gives null. Callers that keep a count then set it to
  // zero, so that count and array agree.
  if (from == nullptr || count <= 0) return nullptr;
  Item* items = new Item[count]{};
  for (int i = 0; i < count; ++i) items[i] = copy(from[i]);
  return items;
}

template <class Item>
Item* CopyPlain(const Item* from, int count) {
  return CopyArray(from, count, [](const Item& item) { return item; });
}

// Expects a zeroed record and sets just the fields that start at something else, so pointers and
// counts stay null and zero.
void InitEntity(SC5AEntity& entity, int kind) {
  entity.kind = kind;
  entity.shown = 1;
  entity.layer = -1;
  entity.charHeight = 3.5;
  entity.red = entity.green = entity.blue = 255;
}

void FreeLeaders(SC5AEntity& entity) {
  // The pointer is tested along with the count, so a record with a count but no array is passed
  // over.
  for (int i = 0; i < entity.leaderCount && entity.leaders; ++i) {
    delete[] entity.leaders[i].points;
    delete[] entity.leaders[i].breaks;
  }
  delete[] entity.leaders;
  entity.leaders = nullptr;
  entity.leaderCount = 0;
}

// Frees what the entity owns but not the entity itself, whose concrete type the caller knows. The
// name and font name keep their old addresses, so the record must be deleted or overwritten
// afterwards.
void FreeEntityTexts(SC5AEntity& entity) {
  delete[] entity.name;
  delete[] entity.fontName;
  delete[] entity.facePoints;
  entity.facePoints = nullptr;
  entity.faceCount = 0;
  delete[] entity.edgePoints;
  entity.edgePoints = nullptr;
  entity.edgeCount = 0;
  FreeLeaders(entity);
}

void CopyEntity(const SC5AEntity& from, SC5AEntity& to) {
  // Overwrites the pointers in `to` without freeing them, so `to` must own nothing in its entity
  // at this point.
  to = from;
  to.name = CopyText(from.name);
  to.fontName = CopyText(from.fontName);
  to.leaders = CopyArray(from.leaders, from.leaderCount, [](const SC5ALeader& leader) {
    SC5ALeader copy = leader;
    // A point is three numbers and a break is one entry per point: a leader of 4 points copies 12
    // numbers here and 4 entries on the next line.
    copy.points = CopyPlain(leader.points, 3 * leader.pointCount);
    copy.breaks = CopyPlain(leader.breaks, leader.pointCount);
    if (copy.points == nullptr) copy.pointCount = 0;
    return copy;
  });
  if (to.leaders == nullptr) to.leaderCount = 0;
  // The array is flat: faces times samples per face times three numbers. With no faces the product
  // is zero and the copy gets null.
  to.facePoints = CopyPlain(from.facePoints, 3 * ZQM_FACE_SAMPLES * from.faceCount);
  if (to.facePoints == nullptr) to.faceCount = 0;
  to.edgePoints = CopyPlain(from.edgePoints, 3 * ZQM_EDGE_SAMPLES * from.edgeCount);
  if (to.edgePoints == nullptr) to.edgeCount = 0;
}

// Frees the contents alone: a target is either an element of a datum's array or a record of its
// own, and the caller deletes that memory in the matching way.
void FreeTarget(SC5DatumTarget& target) {
  FreeEntityTexts(target.datum.entity);
  delete[] target.upperText;
  delete[] target.lowerText;
}

SC5DatumTarget CopyTarget(const SC5DatumTarget& from) {
  SC5DatumTarget to = from;
  CopyEntity(from.datum.entity, to.datum.entity);
  to.upperText = CopyText(from.upperText);
  to.lowerText = CopyText(from.lowerText);
  return to;
}

SC5ATolerance CopyRow(const SC5ATolerance& from) {
  SC5ATolerance to = from;
  to.firstBox = CopySymboled(from.firstBox);
  to.boxes = CopyArray(from.boxes, from.boxCount, CopySymboled);
  if (to.boxes == nullptr) to.boxCount = 0;
  return to;
}

template <class Record>
Record* Make(int kind) {
  // The braces zero the record, so a record freed before it is filled has null pointers to delete.
  auto* record = new Record{};
  InitEntity(reinterpret_cast<SC5AEntity&>(*record), kind);
  return record;
}

// The base of each record is its first member, so that a record and its entity share an address.
template <class Record>
Record& As(SC5AEntity& entity) {
  return reinterpret_cast<Record&>(entity);
}
template <class Record>
const Record& As(const SC5AEntity& entity) {
  return reinterpret_cast<const Record&>(entity);
}

// Gets a record of the right concrete type first, then overwrites its starting values with the
// source's. Kinds that own nothing beyond the entity take the default branch and need the final
// CopyEntity alone.
SC5AEntity* CopyAnnotation(const SC5AEntity& from) {
  SC5AEntity* copy = NewAnnotation(from.kind);
  if (copy == nullptr) return nullptr;
  switch (from.kind) {
    case ZQM_ANNOTATION_TEXT:
    case ZQM_ANNOTATION_FLAG_NOTE: {
      const auto& text = As<SC5AText>(from);
      auto& to = As<SC5AText>(*copy) = text;
      to.text = CopyText(text.text);
      to.symboledText = CopySymboled(text.symboledText);
      break;
    }
    case ZQM_ANNOTATION_DATUM: {
      const auto& datum = As<SC5SimpleDatum>(from);
      auto& to = As<SC5SimpleDatum>(*copy) = datum;
      to.label = CopyText(datum.label);
      to.targets = CopyArray(datum.targets, datum.targetCount, CopyTarget);
      if (to.targets == nullptr) to.targetCount = 0;
      break;
    }
    case ZQM_ANNOTATION_DATUM_TARGET:
      // Leaving the switch here instead of returning would run CopyEntity a second time and leak
      // the texts and arrays of the first copy.
      As<SC5DatumTarget>(*copy) = CopyTarget(As<SC5DatumTarget>(from));
      return copy;  // The target copied its own entity.
    case ZQM_ANNOTATION_TOLERANCE: {
      const auto& tolerance = As<SC5AGeomTol>(from);
      auto& to = As<SC5AGeomTol>(*copy) = tolerance;
      to.upperText = CopySymboled(tolerance.upperText);
      to.lowerText = CopySymboled(tolerance.lowerText);
      to.rows = CopyArray(tolerance.rows, tolerance.rowCount, CopyRow);
      if (to.rows == nullptr) to.rowCount = 0;
      break;
    }
    case ZQM_ANNOTATION_ROUGHNESS: {
      const auto& roughness = As<SC5ARoughness>(from);
      auto& to = As<SC5ARoughness>(*copy) = roughness;
      // The texts are a fixed array inside the record, so each slot is overwritten in place and
      // there is no count to correct.
      std::ranges::transform(roughness.texts, to.texts, CopySymboled);
      break;
    }
    case ZQM_ANNOTATION_DIMENSION: {
      const auto& dimension = As<SC5LinearDimension>(from);
      auto& to = As<SC5LinearDimension>(*copy) = dimension;
      std::ranges::transform(dimension.mainTexts, to.mainTexts, CopyText);
      std::ranges::transform(dimension.mainTolTexts, to.mainTolTexts, CopyText);
      std::ranges::transform(dimension.dualTexts, to.dualTexts, CopyText);
      std::ranges::transform(dimension.dualTolTexts, to.dualTolTexts, CopyText);
      std::ranges::transform(dimension.extraTexts, to.extraTexts, CopyText);
      break;
    }
    case ZQM_ANNOTATION_COORD_DIMENSION: {
      const auto& dimension = As<SC5CoordinateDimension>(from);
      auto& to = As<SC5CoordinateDimension>(*copy) = dimension;
      to.xText = CopyText(dimension.xText);
      to.yText = CopyText(dimension.yText);
      to.zText = CopyText(dimension.zText);
      break;
    }
    default:
      break;
  }
  // Comes last because assigning the whole record in the branches above also puts the source's
  // pointers into the entity. Done before them, the fresh copies would be overwritten and lost.
  CopyEntity(from, *copy);
  return copy;
}

SC5AView CopyView(const SC5AView& from) {
  SC5AView to = from;
  to.name = CopyText(from.name);
  to.annotations = nullptr;
  // A negative count becomes zero, and so does the count of a missing array.
  to.annotationCount = std::max(from.annotationCount, 0);
  if (from.annotations == nullptr) to.annotationCount = 0;
  if (to.annotationCount > 0) {
    // Slots start null and stay so for a null entry or a kind without a record, so later
    // annotations keep their index: text, null, datum gives three slots with the middle one null.
    to.annotations = new SC5AEntity* [to.annotationCount] {};
    for (int i = 0; i < to.annotationCount; ++i)
      if (const SC5AEntity* annotation = from.annotations[i])
        to.annotations[i] = CopyAnnotation(*annotation);
  }
  return to;
}

}  // namespace

// Takes one byte more than the text for the terminator, so "M8" needs 3 bytes and an empty text
// becomes an allocated empty string rather than null. It must be released with delete[].
char* NewText(std::string_view text) {
  char* copy = new char[text.size() + 1];
  std::ranges::copy(text, copy);
  copy[text.size()] = '\0';
  return copy;
}

SC5ASymboledText NewSymboledText(std::string_view text, std::string_view symbols) {
  return {NewText(text), NewText(symbols)};
}

// Returns the entity at the start of a larger record. FreeAnnotation casts back to the type made
// here, so a new kind with its own struct needs a branch there too, and one in CopyAnnotation for
// its fields.
SC5AEntity* NewAnnotation(int kind) {
  switch (kind) {
    case ZQM_ANNOTATION_TEXT:
    case ZQM_ANNOTATION_FLAG_NOTE:
      return &Make<SC5AText>(kind)->entity;
    case ZQM_ANNOTATION_DATUM: {
      auto* datum = Make<SC5SimpleDatum>(kind);
      datum->datum.anchor = 1;
      return &datum->datum.entity;
    }
    case ZQM_ANNOTATION_DATUM_TARGET: {
      auto* target = Make<SC5DatumTarget>(kind);
      target->datum.anchor = 1;
      target->hasDiameter = 1;
      return &target->datum.entity;
    }
    case ZQM_ANNOTATION_TOLERANCE:
      return &Make<SC5AGeomTol>(kind)->entity;
    case ZQM_ANNOTATION_ROUGHNESS: {
      auto* roughness = Make<SC5ARoughness>(kind);
      roughness->roughType = 4;
      roughness->contactArea = 3;
      roughness->roughMode = 1;
      return &roughness->entity;
    }
    case ZQM_ANNOTATION_DIMENSION: {
      auto* dimension = Make<SC5LinearDimension>(kind);
      dimension->mainNumber = -1.0;
      dimension->orientRef = 2;
      dimension->lineSide = -1;
      dimension->standard2 = 4;
      return &dimension->entity;
    }
    case ZQM_ANNOTATION_COORD_DIMENSION: {
      auto* dimension = Make<SC5CoordinateDimension>(kind);
      dimension->anchor = 1;
      return &dimension->entity;
    }
    // These kinds are a bare entity, which is what the default branch of FreeAnnotation deletes.
    case ZQM_ANNOTATION_REFERENCE_FRAME:
    case ZQM_ANNOTATION_CAPTURE:
    case ZQM_ANNOTATION_PROJECTED_VIEW:
    case ZQM_ANNOTATION_WELD:
      return Make<SC5AEntity>(kind);
    default:
      return nullptr;
  }
}

void FreeAnnotation(SC5AEntity* annotation) {
  if (annotation == nullptr) return;
  // The kind must still be the one the record was made with; otherwise the pointer would be cast
  // to, and deleted as, the wrong struct.
  switch (annotation->kind) {
    case ZQM_ANNOTATION_TEXT:
    case ZQM_ANNOTATION_FLAG_NOTE: {
      auto* text = &As<SC5AText>(*annotation);
      FreeEntityTexts(*annotation);
      delete[] text->text;
      FreeSymboled(text->symboledText);
      delete text;
      return;
    }
    case ZQM_ANNOTATION_DATUM: {
      auto* datum = &As<SC5SimpleDatum>(*annotation);
      FreeEntityTexts(*annotation);
      delete[] datum->label;
      for (int i = 0; i < datum->targetCount && datum->targets; ++i) FreeTarget(datum->targets[i]);
      delete[] datum->targets;
      delete datum;
      return;
    }
    case ZQM_ANNOTATION_DATUM_TARGET: {
      auto* target = &As<SC5DatumTarget>(*annotation);
      FreeTarget(*target);
      delete target;
      return;
    }
    case ZQM_ANNOTATION_TOLERANCE: {
      auto* tolerance = &As<SC5AGeomTol>(*annotation);
      FreeEntityTexts(*annotation);
      FreeSymboled(tolerance->upperText);
      FreeSymboled(tolerance->lowerText);
      for (int r = 0; r < tolerance->rowCount && tolerance->rows; ++r) {
        SC5ATolerance& row = tolerance->rows[r];
        FreeSymboled(row.firstBox);
        // The texts in the boxes go before the array that holds them, as the rows' contents go
        // before the rows.
        for (int c = 0; c < row.boxCount && row.boxes; ++c) FreeSymboled(row.boxes[c]);
        delete[] row.boxes;
      }
      delete[] tolerance->rows;
      delete tolerance;
      return;
    }
    case ZQM_ANNOTATION_ROUGHNESS: {
      auto* roughness = &As<SC5ARoughness>(*annotation);
      FreeEntityTexts(*annotation);
      for (SC5ASymboledText& text : roughness->texts) FreeSymboled(text);
      delete roughness;
      return;
    }
    case ZQM_ANNOTATION_DIMENSION: {
      auto* dimension = &As<SC5LinearDimension>(*annotation);
      FreeEntityTexts(*annotation);
      // The text arrays may differ in length, and spans let one loop walk them all. Unused slots
      // are null, which delete[] accepts.
      for (const std::span<char*> texts :
           {std::span<char*>(dimension->mainTexts), std::span<char*>(dimension->mainTolTexts),
            std::span<char*>(dimension->dualTexts), std::span<char*>(dimension->dualTolTexts),
            std::span<char*>(dimension->extraTexts)})
        for (char* text : texts) delete[] text;
      delete dimension;
      return;
    }
    case ZQM_ANNOTATION_COORD_DIMENSION: {
      auto* dimension = &As<SC5CoordinateDimension>(*annotation);
      FreeEntityTexts(*annotation);
      delete[] dimension->xText;
      delete[] dimension->yText;
      delete[] dimension->zText;
      delete dimension;
      return;
    }
    default:
      FreeEntityTexts(*annotation);
      delete annotation;
  }
}

// The array holds pointers, so each annotation is freed by its own kind before the array goes. The
// view itself belongs to the caller and is left empty.
void FreeView(SC5AView& view) {
  delete[] view.name;
  for (int i = 0; i < view.annotationCount && view.annotations; ++i)
    FreeAnnotation(view.annotations[i]);
  delete[] view.annotations;
  view = {};
}

// Drops the leaders already there first, so calling it again resizes without a leak but also loses
// their points. A count of zero or less leaves the entity with none.
void NewLeaders(SC5AEntity& entity, int count) {
  FreeLeaders(entity);
  if (count <= 0) return;
  entity.leaders = new SC5ALeader[count]{};
  for (int i = 0; i < count; ++i) entity.leaders[i].anchorIndex = -100;
  entity.leaderCount = count;
}

void AnnotationDataDeleter::operator()(SC5AData* data) const {
  if (data == nullptr) return;
  // Views are stored by value, so each is emptied in place and the array is deleted once
  // afterwards.
  for (int v = 0; v < data->viewCount && data->views; ++v) FreeView(data->views[v]);
  delete[] data->views;
  delete[] data->name;
  delete[] data->path;
  delete[] data->setName;
  delete data;
}

AnnotationData NewAnnotationData() { return AnnotationData(new SC5AData{}); }

// Unlike the record copies above, this one goes field by field, so a field added to SC5AData must
// be added here as well.
AnnotationData CopyAnnotationData(const SC5AData& data) {
  AnnotationData copy = NewAnnotationData();
  copy->standard = data.standard;
  copy->name = CopyText(data.name);
  copy->path = CopyText(data.path);
  copy->setName = CopyText(data.setName);
  copy->views = CopyArray(data.views, data.viewCount, CopyView);
  copy->viewCount = copy->views ? data.viewCount : 0;
  return copy;
}

}  // namespace quilmora::reader
