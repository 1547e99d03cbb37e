// annotations.cpp: turns reader records into notes, datums, tolerances and finish symbols.
#include "addin-v5/import/annotations.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "common/text.h"
#include "translation/faces_at_points.h"

namespace quilmora::addin_v5 {
namespace {

// The view frame in model space; positions of the records are in millimetres in it.
struct ViewFrame {
  // The axes come from the view's x axis, y axis and normal, in that order, and are used as given,
  // without being normalised.
  host::Point3 origin, u, v, w;
  // Where the model lies in the document that takes its annotations, by rows in metres.
  const double* placement = nullptr;

  // The sum is scaled to metres before the placement is applied, because the placement's own
  // offsets are already in metres. With the origin at x = 10, u along x and a record x of 5, the
  // point is at 0.015; a placement that only shifts x by 2 takes it to 2.015.
  host::Point3 ModelPoint(double x, double y, double z) const {
    constexpr double kMetresPerMillimetre = 0.001;
    const host::Point3 p{(origin.x + x * u.x + y * v.x + z * w.x) * kMetresPerMillimetre,
                         (origin.y + x * u.y + y * v.y + z * w.y) * kMetresPerMillimetre,
                         (origin.z + x * u.z + y * v.z + z * w.z) * kMetresPerMillimetre};
    if (placement == nullptr) return p;
    const double* m = placement;
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
            m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
  }
};

host::Point3 PointOf(const double (&xyz)[3]) { return {xyz[0], xyz[1], xyz[2]}; }

// Reader strings may be null; they become empty here, so callers need no check of their own.
std::string Plain(const char* text) { return text ? Latin1ToUtf8(text) : std::string(); }

// What a symbol code becomes: a token, a character, or itself when neither.
std::string_view SymbolReplacement(unsigned char code) {
  // The key is unsigned because plain char may be signed, and 0xF2 and 0xF3 would then be looked
  // up as negative values. Codes that are not listed, such as 21, give an empty view, which the
  // caller takes as "keep the character".
  static const std::map<unsigned char, std::string_view> kReplacements{{1, "<IGTOL-POSI>"},
                                                                       {2, "<MOD-PM>"},
                                                                       {3, "<MOD-DEG>"},
                                                                       {4, "\u00B5"},
                                                                       {5, "<IGTOL-ANGULAR>"},
                                                                       {6, "<IGTOL-CIRC>"},
                                                                       {7, "<IGTOL-CONC>"},
                                                                       {8, "<IGTOL-CYL>"},
                                                                       {9, "<IGTOL-PARA>"},
                                                                       {10, "<IGTOL-SYMMETRY>"},
                                                                       {11, "<IGTOL-TRUN>"},
                                                                       {12, "<IGTOL-STRAIGHT>"},
                                                                       {13, "<IGTOL-FLAT>"},
                                                                       {14, "<IGTOL-LPROF>"},
                                                                       {15, "<IGTOL-SPROF>"},
                                                                       {16, "<IGTOL-SRUN>"},
                                                                       {17, "<HOLE-SINK>"},
                                                                       {18, "<HOLE-SPOT>"},
                                                                       {19, "<HOLE-DEPTH>"},
                                                                       {20, "<MOD-CL>"},
                                                                       {22, "<MOD-SLP1>"},
                                                                       {25, "<MOD-BOX>"},
                                                                       {26, "M"},
                                                                       {'B', "<GTOL-BETW>"},
                                                                       {'D', "<MOD-DIAM>"},
                                                                       {'E', "<MOD-EP>"},
                                                                       {'F', "<MOD-FREES>"},
                                                                       {'K', "<MOD-STT>"},
                                                                       {'L', "<MOD-LMC>"},
                                                                       {'M', "<MOD-MMC>"},
                                                                       {'P', "<MOD-PTZ>"},
                                                                       {'Q', "<IGTOL-PERP>"},
                                                                       {'S', "<MOD-FMC>"},
                                                                       {'T', "<MOD-TANP>"},
                                                                       {'U', "<CL-U>"},
                                                                       {0xF2, "\u2265"},
                                                                       {0xF3, "\u2264"}};
  const auto found = kReplacements.find(code);
  return found == kReplacements.end() ? std::string_view() : found->second;
}

// Only the first point of each leader counts, as that is the end that attaches. Leaders without
// points are skipped, so the result can be shorter than leaderCount, and an anchor's index need
// not be its leader's.
std::vector<host::Point3> Anchors(const SC5AEntity& entity, const ViewFrame& frame) {
  std::vector<host::Point3> anchors;
  for (int i = 0; i < entity.leaderCount && entity.leaders; ++i) {
    const SC5ALeader& leader = entity.leaders[i];
    if (leader.pointCount <= 0 || leader.points == nullptr) continue;
    anchors.push_back(frame.ModelPoint(leader.points[0], leader.points[1], leader.points[2]));
  }
  return anchors;
}

// A host annotation has a single arrow style, so the first leader speaks for all of them. Without
// leaders it is -1, the same as for an end symbol that has no host number.
int FirstArrow(const SC5AEntity& entity) {
  if (entity.leaderCount <= 0 || entity.leaders == nullptr) return -1;
  return ArrowStyleFromReader(entity.leaders[0].endSymbol);
}

// Fills what the kinds share, with the height brought from millimetres to metres: 3.5 becomes
// 0.0035. The position is left to the caller, since each kind of record keeps it in its own
// fields.
host::Annotation Common(host::AnnotationType type, const SC5AEntity& entity,
                        const ViewFrame& frame) {
  host::Annotation annotation{.type = type};
  annotation.charHeight = entity.charHeight * 0.001;
  annotation.attachments = Anchors(entity, frame);
  annotation.arrowStyle = FirstArrow(entity);
  return annotation;
}

// Datums stand on their plane: its depth along the normal, then their place in it.
host::Point3 DatumPoint(const SC5Datum& datum, const ViewFrame& frame) {
  return frame.ModelPoint(datum.x, datum.y, datum.z);
}

// Digits and points before the first other character make the first size; those after it the
// second.
void SplitTargetSize(const char* size, host::Annotation& annotation) {
  // The area style follows from the text: 0 for none, 1 for a single size, 2 once a separator is
  // met. "10x20" gives the sizes "10" and "20" and style 2, while "10" alone stays at style 1.
  if (size == nullptr) {
    annotation.areaStyle = 0;
    return;
  }
  annotation.areaStyle = 1;
  bool second = false;
  for (const char* c = size; *c; ++c) {
    const bool numeric = (*c >= '0' && *c <= '9') || *c == '.';
    if (numeric) {
      annotation.targetValues[second ? 1 : 0] += *c;
    } else {
      second = true;
      annotation.areaStyle = 2;
    }
  }
}

// The kind is the only sign of which larger record the entity belongs to, so each case must cast
// to the type that the reader uses for that kind. Kinds without a case, dimensions among them,
// give nothing, and the caller then stores neither an annotation nor samples.
std::optional<host::Annotation> Convert(const SC5AEntity& entity, const ViewFrame& frame) {
  using host::AnnotationType;
  switch (entity.kind) {
    case ZQM_ANNOTATION_TEXT:
    case ZQM_ANNOTATION_FLAG_NOTE: {
      const auto& text = reinterpret_cast<const SC5AText&>(entity);
      host::Annotation note = Common(AnnotationType::Note, entity, frame);
      // Texts carry marks for their symbol codes and go through the token conversion; flag notes
      // use the plain string, in which no code is replaced.
      note.text = entity.kind == ZQM_ANNOTATION_TEXT ? ConvertSymboledText(text.symboledText)
                                                     : Plain(text.text);
      note.position = frame.ModelPoint(text.x, text.y, text.z);
      note.balloonStyle = BalloonStyleFromFrame(text.frameType);
      return note;
    }
    case ZQM_ANNOTATION_DATUM: {
      const auto& datum = reinterpret_cast<const SC5SimpleDatum&>(entity);
      host::Annotation tag = Common(AnnotationType::DatumTag, entity, frame);
      tag.text = Plain(datum.label);
      tag.position = DatumPoint(datum.datum, frame);
      return tag;
    }
    case ZQM_ANNOTATION_DATUM_TARGET: {
      const auto& target = reinterpret_cast<const SC5DatumTarget&>(entity);
      host::Annotation symbol = Common(AnnotationType::DatumTarget, entity, frame);
      // The lower text is the target's label and the upper one its size, which is split into the
      // one or two values that the host keeps apart.
      symbol.text = Plain(target.lowerText);
      SplitTargetSize(target.upperText, symbol);
      symbol.position = DatumPoint(target.datum, frame);
      return symbol;
    }
    case ZQM_ANNOTATION_TOLERANCE: {
      const auto& tolerance = reinterpret_cast<const SC5AGeomTol&>(entity);
      host::Annotation gtol = Common(AnnotationType::Gtol, entity, frame);
      gtol.position = frame.ModelPoint(tolerance.x, tolerance.y, tolerance.z);
      for (int r = 0; r < tolerance.rowCount && tolerance.rows; ++r) {
        const SC5ATolerance& row = tolerance.rows[r];
        // An unknown characteristic leaves the symbol empty, but the row is still kept with its
        // texts, so the frames stay in step with the reader's rows.
        host::GtolFrame out{.symbol = std::string(GtolSymbolToken(row.toleranceType))};
        // The first compartment shows the characteristic, which the frame's symbol stands for;
        // the zone and the datums follow it.
        std::vector<std::string> boxes;
        for (int c = 0; c < row.boxCount && row.boxes; ++c)
          boxes.push_back(ConvertSymboledText(row.boxes[c]));
        if (!boxes.empty()) out.value = boxes[0];
        // Box d goes to datum place d - 1. The second bound drops boxes for which the host's frame
        // has no place.
        for (std::size_t d = 1; d < boxes.size() && d <= out.datums.size(); ++d)
          out.datums[d - 1] = boxes[d];
        gtol.frames.push_back(std::move(out));
      }
      return gtol;
    }
    case ZQM_ANNOTATION_ROUGHNESS: {
      const auto& roughness = reinterpret_cast<const SC5ARoughness&>(entity);
      host::Annotation finish = Common(AnnotationType::SurfaceFinish, entity, frame);
      finish.position = frame.ModelPoint(roughness.x, roughness.y, roughness.z);
      finish.symbolType = SurfaceSymbolFromReader(roughness.roughType);
      finish.layDirection = LayDirectionFromReader(roughness.roughMode);
      finish.leaderType = entity.leaderCount > 0 ? 1 : 0;
      // Without leaders the -1 from FirstArrow is overridden by 10, the style that an end symbol
      // of 0 also gets.
      if (entity.leaderCount <= 0) finish.arrowStyle = 10;
      // The host's array sets the count, so the reader's texts must have at least as many entries.
      for (std::size_t i = 0; i < finish.roughness.size(); ++i)
        finish.roughness[i] = ConvertSymboledText(roughness.texts[i]);
      return finish;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// Text and marks run in parallel, one mark for each byte, and '1' says that the byte is a symbol
// code. "D10" with the marks "100" becomes "<MOD-DIAM>10"; without marks it stays "D10", since D
// is then just a letter.
std::string ConvertSymboledText(const SC5ASymboledText& text) {
  if (text.text == nullptr) return {};
  const std::string_view chars = text.text;
  // The marks are read no further than the text they mark.
  const std::string_view marks =
      text.symbols ? std::string_view(text.symbols).substr(0, chars.size()) : std::string_view();
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const auto code = static_cast<unsigned char>(chars[i]);
    const std::string_view replacement =
        i < marks.size() && marks[i] == '1' ? SymbolReplacement(code) : std::string_view();
    // A marked code without a replacement falls back to its own character. Converting one byte at
    // a time is correct because each Latin-1 character is exactly one byte, though it may take two
    // in UTF-8.
    out += replacement.empty() ? Latin1ToUtf8(chars.substr(i, 1)) : std::string(replacement);
  }
  return out;
}

std::string_view GtolSymbolToken(int code) {
  // Codes count from 1, so the order of this table is its meaning: 1 is straightness and 10 is
  // position. They are not the codes of SymbolReplacement, where 1 stands for position; the two
  // tables must not be merged.
  static constexpr std::array<std::string_view, 14> kTokens{
      "<IGTOL-STRAIGHT>", "<IGTOL-FLAT>",     "<IGTOL-CIRC>", "<IGTOL-CYL>",  "<IGTOL-LPROF>",
      "<IGTOL-SPROF>",    "<IGTOL-ANGULAR>",  "<IGTOL-PERP>", "<IGTOL-PARA>", "<IGTOL-POSI>",
      "<IGTOL-CONC>",     "<IGTOL-SYMMETRY>", "<IGTOL-SRUN>", "<IGTOL-TRUN>"};
  return code >= 1 && code <= 14 ? kTokens[code - 1] : std::string_view();
}

// Zero is a real style here, given for code 15, so an unknown code has to be told apart by -1.
int ArrowStyleFromReader(signed char code) {
  switch (code) {
    case 0:
      return 10;
    case 14:
      return 5;
    case 15:
      return 0;
    case 17:
      return 1;
    case 18:
      return 4;
    case 20:
      return 3;
    default:
      return -1;
  }
}

// Frames without a case, such as 1, 2 and 11, get 4 and not 0, which is kept for frame 0.
int BalloonStyleFromFrame(int frame) {
  switch (frame) {
    case 0:
      return 0;
    case 3:
    case 4:
      return 1;
    case 5:
      return 5;
    case 6:
      return 2;
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
      return 8;
    default:
      return 4;
  }
}

// Codes 2 and 3 move down by one; any other code falls back to symbol 0.
int SurfaceSymbolFromReader(int code) { return code == 2 ? 1 : code == 3 ? 2 : 0; }

int LayDirectionFromReader(int code) {
  // The first entry belongs to code 2, so code 2 gives 3 and code 8 gives 5. Codes outside 2 to 8
  // give 0.
  static constexpr std::array kLays{3, 1, 6, 7, 2, 4, 5};
  return code >= 2 && code <= 8 ? kLays[code - 2] : 0;
}

namespace {

constexpr double kMetresPerMillimetre = 0.001;

// The points lie in one flat array, cell after cell, with three doubles to a point. With four
// points to a cell, cell 2 starts at double 24. The result keeps one list per cell in the reader's
// order, and none at all when the array is null.
std::vector<std::vector<host::Point3>> Samples(const double* points, int cells, int perCell) {
  std::vector<std::vector<host::Point3>> samples;
  for (int c = 0; c < cells && points != nullptr; ++c) {
    std::vector<host::Point3>& cell = samples.emplace_back();
    const double* xyz = points + 3 * perCell * c;
    for (int i = 0; i < perCell; ++i, xyz += 3)
      cell.push_back({xyz[0] * kMetresPerMillimetre, xyz[1] * kMetresPerMillimetre,
                      xyz[2] * kMetresPerMillimetre});
  }
  return samples;
}

// The host selects by position; each face or edge of the document is found where its points lie.
template <class Attached, class Find>
std::vector<Attached> CellsUnder(const std::vector<std::vector<host::Point3>>& samples,
                                 const std::vector<PK_BODY_t>& bodies, Find find) {
  // Two sampled cells can lead to the same face or edge of the built document, and one cell can
  // lead to several. Each is kept once, in the order first found, so that an annotation is not
  // attached twice to the same one.
  std::vector<Attached> cells;
  for (const std::vector<host::Point3>& points : samples) {
    std::vector<Vec3> at;
    for (const host::Point3& point : points) at.push_back({point.x, point.y, point.z});
    for (const auto& [body, cell] : find(bodies, at))
      if (const Attached attached{body, cell}; std::ranges::find(cells, attached) == cells.end())
        cells.push_back(attached);
  }
  return cells;
}

}  // namespace

// Walks the views and their annotations, converting each in the frame of its own view. Strings and
// points are copied into the list, because the record is gone once the reader's callback returns;
// the transform too is used only during this call.
AnnotationList ConvertAnnotations(const SC5AData& data, const double* transform) {
  AnnotationList list{.name = data.name ? data.name : "", .path = data.path ? data.path : ""};
  // A part's annotations go into its own document; a product's into the top assembly.
  const double* placement = data.path == nullptr ? transform : nullptr;
  for (int v = 0; v < data.viewCount && data.views; ++v) {
    const SC5AView& view = data.views[v];
    const ViewFrame frame{PointOf(view.origin), PointOf(view.xAxis), PointOf(view.yAxis),
                          PointOf(view.normal), placement};
    for (int i = 0; i < view.annotationCount && view.annotations; ++i) {
      const SC5AEntity* entity = view.annotations[i];
      if (entity == nullptr) continue;
      // Counted here because Convert gives nothing for these kinds; otherwise they would leave no
      // trace in the list.
      if (entity->kind == ZQM_ANNOTATION_DIMENSION ||
          entity->kind == ZQM_ANNOTATION_COORD_DIMENSION)
        ++list.dimensions;
      if (std::optional<host::Annotation> annotation = Convert(*entity, frame)) {
        list.annotations.push_back(std::move(*annotation));
        // Samples are added only together with an annotation, even when they are empty. That keeps
        // the three lists the same length, and BuildInto relies on it when it pairs them by index.
        list.faceSamples.push_back(
            Samples(entity->facePoints, entity->faceCount, ZQM_FACE_SAMPLES));
        list.edgeSamples.push_back(
            Samples(entity->edgePoints, entity->edgeCount, ZQM_EDGE_SAMPLES));
      }
    }
  }
  return list;
}

namespace {

constexpr std::string_view kSketchPoint = "EXTSKETCHPOINT";

// What lies under an annotation's leaders, selected in the document before the annotation goes in,
// which attaches it there.
class LeaderAnchors {
 public:
  explicit LeaderAnchors(host::ModelDoc& document) : document_(document) {}

  // Selects what lies under each anchor, and where one lies on nothing, a point of a 3D sketch made
  // there. With `firstHitOnly`, only the first anchor that lies on something, or else a point at
  // the first. The first point made, if any.
  std::optional<host::Point3> Select(const std::vector<host::Point3>& anchors,
                                     bool firstHitOnly) const {
    // This first pass both tests and selects: if no anchor is missed, its selection is already
    // what the annotation will attach to, and no sketch is made.
    std::vector<std::size_t> missed;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
      if (!document_.SelectByID({}, {}, anchors[i], true)) {
        missed.push_back(i);
      } else if (firstHitOnly) {
        // One hit is enough here, so earlier misses no longer matter. If the first anchor misses
        // and the second hits, the second stays selected, the third is never tried and no point is
        // made.
        missed.clear();
        break;
      }
    }
    if (missed.empty()) return std::nullopt;
    // Reached only when every anchor missed, since a hit would have emptied the list; the first
    // anchor then stands for all of them.
    if (firstHitOnly) missed.resize(1);
    // The hits of the first pass are dropped before the sketch is made, and the loop below selects
    // them afresh together with the new points.
    document_.ClearSelection();
    if (!MakePoints(anchors, missed)) return std::nullopt;
    // Again in the leaders' order, the missed ones by their new points.
    for (std::size_t i = 0; i < anchors.size(); ++i) {
      // For a missed anchor the type is given, so that the selection takes the sketch point just
      // made there. The others are selected by position alone, as in the first pass.
      const bool wasMissed = std::ranges::find(missed, i) != missed.end();
      const bool selected =
          document_.SelectByID({}, wasMissed ? kSketchPoint : std::string_view(), anchors[i], true);
      if (firstHitOnly && selected) break;
    }
    return anchors[missed.front()];
  }

  // A datum tag or tolerance that holds on to nothing gets a point of its own at its place.
  void OwnAnchor(const host::Point3& place) const {
    // The count is what Select left behind, so this must run after it and before the annotation is
    // inserted. Anything already selected serves as the anchor, and no point is made.
    if (document_.GetSelectedObjectCount() != 0) return;
    if (MakePoints({place}, {0})) document_.SelectByID({}, kSketchPoint, place, true);
  }

  // Once the annotation holds on to it, the point made for a missed anchor is hidden.
  void Release(const host::Point3& point) const {
    // Expects an empty selection, so that the hiding concerns only this point; it leaves the
    // selection empty again.
    if (document_.SelectByID({}, kSketchPoint, point, true)) document_.HideSelectedFeature();
    document_.ClearSelection();
  }

 private:
  bool MakePoints(const std::vector<host::Point3>& points,
                  const std::vector<std::size_t>& which) const {
    // Sketch space is model space.
    constexpr std::array<double, 13> kModel{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    host::Sketch* sketch = document_.InsertSketch({}, kModel, true);
    if (sketch == nullptr) return false;
    // The entries of `which` are indices into `points`. All of them go into the one sketch, and
    // their coordinates need no conversion, since the sketch has the model's axes and origin.
    for (const std::size_t i : which) sketch->AddPoint(points[i]);
    document_.ClearSelection();
    return true;
  }

  host::ModelDoc& document_;
};

// Takes one annotation at a time through a fixed order: find its faces and edges, select under its
// anchors, insert, hide the made point, clear. Insertion attaches to the current selection, so
// nothing may change the selection between the anchoring and the insertion.
template <class Document>
AnnotationCounts BuildInto(const AnnotationList& list, Document& document,
                           const std::vector<PK_BODY_t>& bodies) {
  using host::AnnotationType;
  AnnotationCounts counts;
  const LeaderAnchors anchors(document);
  // Redrawing stays off for the whole run. The loop skips failed annotations with continue and
  // never returns, so that the line turning it on again is reached.
  document.EnableGraphicsUpdate(false);
  document.ClearSelection();
  for (std::size_t i = 0; i < list.annotations.size(); ++i) {
    // A copy, because the list is constant and the faces and edges found in this document are
    // added to the annotation.
    host::Annotation annotation = list.annotations[i];
    if (i < list.faceSamples.size())
      annotation.faces = CellsUnder<host::AttachedFace>(list.faceSamples[i], bodies,
                                                        translation::FindFacesAtPoints);
    if (i < list.edgeSamples.size())
      annotation.edges = CellsUnder<host::AttachedEdge>(list.edgeSamples[i], bodies,
                                                        translation::FindEdgesAtPoints);
    // A tolerance holds on to a single place, so one hit will do; the other types attach at every
    // anchor.
    const bool firstHitOnly = annotation.type == AnnotationType::Gtol;
    const std::optional<host::Point3> madePoint =
        anchors.Select(annotation.attachments, firstHitOnly);
    if (annotation.type == AnnotationType::DatumTag || annotation.type == AnnotationType::Gtol)
      anchors.OwnAnchor(annotation.position);
    const bool inserted = document.InsertAnnotation(annotation) == host::S_OK;
    if (madePoint) {
      // The selection still holds what the annotation was attached to, and hiding must not touch
      // that.
      document.ClearSelection();
      anchors.Release(*madePoint);
    }
    // Whatever came of it, so that the next one does not attach to what this one selected.
    document.ClearSelection();
    // Tested only after the clean-up, so that a failed insertion also gets its point hidden and
    // its selection cleared; it is just not counted.
    if (!inserted) continue;
    switch (annotation.type) {
      case AnnotationType::Note:
        ++counts.notes;
        break;
      case AnnotationType::DatumTag:
        ++counts.datums;
        break;
      case AnnotationType::DatumTarget:
        ++counts.targets;
        break;
      case AnnotationType::Gtol:
        ++counts.tolerances;
        break;
      case AnnotationType::SurfaceFinish:
        ++counts.roughness;
        break;
    }
  }
  document.EnableGraphicsUpdate(true);
  return counts;
}

}  // namespace

AnnotationCounts BuildAnnotations(const AnnotationList& list, host::PartDoc& part) {
  // The kernel bodies are gathered once, of every kind, and each annotation's samples are looked
  // up in this same list.
  std::vector<PK_BODY_t> bodies;
  for (const host::Body* body : part.GetBodies(host::BodyKind::All))
    bodies.push_back(body->KernelBody());
  return BuildInto(list, part, bodies);
}

AnnotationCounts BuildAnnotations(const AnnotationList& list, host::AssemblyDoc& assembly) {
  // With no bodies to search, the attachments come from the anchors alone, and a datum tag or
  // tolerance that finds nothing still gets its own point.
  return BuildInto(list, assembly, {});
}

}  // namespace quilmora::addin_v5
