// annotation_export.cpp: reads each view's annotations into records, and lays out their leaders.
#include "reader-v5/report/annotation_export.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model-v5/annotation/dimension_record.h"
#include "model-v5/annotation/geometry.h"
#include "model-v5/annotation/records.h"
#include "model-v5/annotation/view_vector.h"
#include "model-v5/container/file.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/segment.h"
#include "model-v5/features/part_context.h"
#include "reader-v5/report/dimension_export.h"

namespace quilmora::reader {
namespace {

namespace ann = v5::annotation;
using ann::Kind;
using ann::Vec2;

// Estimates of a character's width and a line's pitch, per millimetre of character height.
constexpr double kCharWidth = 2 * 0.529785156;
// With a character height of 3.5 the estimates come to a width of about 3.71 and a pitch of 2.24.
constexpr double kLinePitch = 2 * 0.32;
// Stands for "not stored" in a leader's offset and wrapping width. It is compared exactly, so it
// must not be computed or rounded.
constexpr double kNoValue = -10000.0;

// The result picks both the record that NewAnnotation makes and the branch that fills it in
// ExportAnnotation. A new kind therefore has to be added in each place consistently, or the casts
// there would reach into the wrong record.
int RecordKindOf(Kind kind) {
  switch (kind) {
    case Kind::kView:
      return ZQM_ANNOTATION_PROJECTED_VIEW;
    case Kind::kText:
      return ZQM_ANNOTATION_TEXT;
    case Kind::kFlagNote:
      return ZQM_ANNOTATION_FLAG_NOTE;
    case Kind::kDatum:
      return ZQM_ANNOTATION_DATUM;
    case Kind::kDatumTarget:
      return ZQM_ANNOTATION_DATUM_TARGET;
    case Kind::kReferenceFrame:
      return ZQM_ANNOTATION_REFERENCE_FRAME;
    case Kind::kTolerance:
      return ZQM_ANNOTATION_TOLERANCE;
    case Kind::kRoughness:
      return ZQM_ANNOTATION_ROUGHNESS;
    case Kind::kDimension:
      return ZQM_ANNOTATION_DIMENSION;
    case Kind::kCoordDimension:
      return ZQM_ANNOTATION_COORD_DIMENSION;
    case Kind::kWeld:
      return ZQM_ANNOTATION_WELD;
    case Kind::kCapture:
      return ZQM_ANNOTATION_CAPTURE;
    default:
      return 0;  // A standalone leader, or what is not known, has no record.
  }
}

// Mode 0 takes what is hidden, 1 what is shown and 2 both, so `shown` has to be exactly 0 or 1.
bool PassesMode(int mode, int shown) { return mode == 2 || mode == shown; }

SC5ASymboledText Symboled(const ann::RichText& text) {
  return NewSymboledText(text.chars, text.Marks());
}

// Where an annotation's box lies, for attaching its leaders to it.
struct LeaderBox {
  // The place of the anchor point, which may be any of nine points of the box, not always a
  // corner.
  double x = 0.0, y = 0.0, z = 0.0;
  double angle = 0.0;
  // From 1 to 9, counted down each column in turn: 1 to 3 on the left, 4 to 6 in the middle, 7 to
  // 9 on the right.
  int anchor = 1;
  // Set for each leader by ExportLeaders. Together with the count it decides whether the far end
  // of the attachment is offset too.
  bool isFirst = false;
  int count = 1;
  double width = 0.0, height = 0.0;
  int standard = 0;
  // Chooses between the two ways in which Attach meets the box, and leaves the stored anchor index
  // as it is.
  bool unframed = false;
  int frameCode = 0;
  bool keepsAnchorIndex = false;  // Coordinate dimensions keep the stored index.
  bool marksFirst = true;         // Datums and coordinate dimensions treat no leader as first.
};

// Copies where a record stands into the annotation exported from it.
template <typename Out>
void PlaceAt(const ann::AnnotationRecord& record, Out& out) {
  // Narrowing turns a negative anchor into a large one, -1 into 255. That still falls outside 1 to
  // 9, which is what later range checks look for.
  out.anchor = static_cast<unsigned char>(record.anchor);
  out.x = record.position[0];
  out.y = record.position[1];
  out.z = record.position[2];
  out.angle = record.angle;
}

// The box of an exported annotation's leaders, at its place; the caller sets its size and style.
template <typename Out>
LeaderBox BoxAt(const Out& out) {
  // Reads the exported place, so PlaceAt, or its equivalent, must have run first.
  return {.x = out.x, .y = out.y, .z = out.z, .angle = out.angle, .anchor = out.anchor};
}

// Counts branches at every depth: two leaders, one of them with three branches, give 5. It must
// agree with the number of times ExportLeader runs, since it sizes the array that those calls
// fill.
int CountLeaders(const std::vector<ann::Leader>& leaders) {
  int count = 0;
  for (const ann::Leader& leader : leaders) count += 1 + CountLeaders(leader.branches);
  return count;
}

// Where a leader meets its box: e1 is the point it reaches first and e2 the one its last segment
// runs on to. Side 1 is the start of the text direction, side 2 its end, and 0 means that no side
// was worked out.
struct Attachment {
  int side = 0;
  Vec2 e1, e2;
  int index = 0;
};

// Works in the text's own axes, u along the text and v across it. For an anchor of 5 at (10, 20),
// angle 0, width 8 and height 4, `before` and `after` are 4 and `across` is 2, so with no offsets
// the framed ends are (6, 18) and (14, 18).
Attachment Attach(const ann::Leader& leader, const LeaderBox& box, double width) {
  Attachment out{.index = leader.anchorPoint};
  // An anchor outside 1 to 9 gives no column or row to measure from, so the stored index is
  // returned with side 0.
  if (box.anchor < 1 || box.anchor > 9) return out;
  const Vec2 p{box.x, box.y};
  const Vec2 u{std::cos(box.angle), std::sin(box.angle)};
  // A quarter turn clockwise from u: at angle 0 it is (0, -1), so a positive distance across
  // lowers y.
  const Vec2 v{std::sin(box.angle), -std::cos(box.angle)};
  const int column = (box.anchor - 1) / 3;
  const int row = (box.anchor - 1) % 3;
  // The parts of the width that lie before and after the anchor: a left anchor has nothing before
  // it, a right one nothing after it.
  const double before = column == 0 ? 0.0 : column == 1 ? width / 2 : width;
  const double after = width - before;
  const double across = row == 0 ? box.height : row == 1 ? box.height / 2 : 0.0;
  const double delta = leader.anchor.delta == kNoValue ? 0.0 : leader.anchor.delta;
  const double phi = leader.anchor.delta2;
  // Only the first of several leaders offsets the far end as well. A single leader, a later one or
  // a branch leaves that end at the box.
  const bool alone = box.count == 1 || !box.isFirst;
  const double delta0 = alone ? 0.0 : delta;
  const double phi0 = alone ? 0.0 : phi;
  const auto startPoint = [&](double t) { return p + u * (t - before) + v * across; };
  const auto endPoint = [&](double t) { return p + u * (after + t) + v * across; };
  // The last segment runs along the whole edge, from the side where the leader arrives to the
  // other. The two sides mirror each other and report index 2 or 3.
  const auto framed = [&](int side) {
    if (side == 1) return Attachment{1, startPoint(delta), endPoint(phi0), 2};
    return Attachment{2, endPoint(phi), startPoint(delta0), 3};
  };
  // A stored -1 or -2 fixes the side outright. Any other value leaves it to the distance test
  // below.
  if (!box.unframed && leader.anchorPoint == -1) return framed(1);
  if (!box.unframed && leader.anchorPoint == -2) return framed(2);
  const Vec2 start{leader.anchor.x, leader.anchor.y};
  // The left end of the text in either case: when `after` is the larger part the anchor is on the
  // left, so nothing lies before it.
  const Vec2 left = after <= before ? p - u * before : p;
  const Vec2 right = p + u * after;
  // Takes the end nearer to where the leader starts. With ends at (6, 20) and (14, 20), a start at
  // (0, 18) gives side 1; a tie gives side 2.
  const int side = (start - left).Length() < (start - right).Length() ? 1 : 2;
  if (!box.unframed) return framed(side);
  // Without a frame there is no edge to follow, so the leader meets the text at half of `across`.
  const Vec2 lift = v * (across / 2);
  if (side == 1) return {1, p + u * delta + lift, p + lift, 2};
  return {2, p + u * (after + phi) + lift, p + u * after + lift, 3};
}

// Writes one leader as a polyline, then its branches. The counter is the 1-based number of the
// current slot and is shared by the whole recursion, so NewLeaders must already have made a slot
// for each leader at each depth.
void ExportLeader(const ann::Leader& leader, const LeaderBox& box, SC5AEntity& entity,
                  int& counter) {
  SC5ALeader& out = entity.leaders[counter - 1];
  out.endSymbol = static_cast<signed char>(leader.symbol);
  out.standard = box.standard;
  double width = box.width;
  // The leader's own wrapping width can only widen the box, never narrow it.
  if (leader.anchor.wrappingWidth != kNoValue && leader.anchor.wrappingWidth > width)
    width = leader.anchor.wrappingWidth;
  // A default by frame alone. FillText and FillRoughness override it afterwards for the first
  // leader under some standards.
  out.attachStyle = box.frameCode != 0 ? 0 : 2;
  out.anchorIndex = leader.anchorPoint;
  const Attachment attachment = Attach(leader, box, width);
  if (!box.unframed && !box.keepsAnchorIndex) out.anchorIndex = attachment.index;
  out.attachSide = attachment.side;

  std::vector<Vec2> points{{leader.anchor.x, leader.anchor.y}};
  // Runs parallel to the points: 1 marks a point where a gap opens, 0 any other, including the
  // point where the gap closes. Each push to one vector needs its match in the other.
  std::vector<unsigned char> breaks{0};
  const std::size_t stored = leader.points.size();
  // There is one more segment than there are stored points, the last one running to the box. The
  // loop therefore ends in its middle, once the gaps of that last segment are in.
  for (std::size_t k = 0;; ++k) {
    // Gaps of the segment that runs from the k-th point to the next.
    const Vec2 a = k == 0 ? points.front() : Vec2{leader.points[k - 1][0], leader.points[k - 1][1]};
    const Vec2 b = k < stored ? Vec2{leader.points[k][0], leader.points[k][1]} : attachment.e1;
    for (const std::array<double, 2>& gap : leader.gaps) {
      // A gap's whole part names the segment, counted from 1, and the rest is the fraction along
      // it. For {2.25, 2.5} on a second segment from (0, 0) to (8, 0), the gap opens at (2, 0) and
      // closes at (4, 0).
      const double segment = std::floor(gap[0]);
      if (segment != static_cast<double>(k + 1)) continue;
      points.push_back(a + (b - a) * (gap[0] - segment));
      breaks.push_back(1);
      // Takes off the first value's whole part, not its own, so an end of 3.0 on segment 2 lands
      // on that segment's far end and not on its start.
      points.push_back(a + (b - a) * (gap[1] - segment));
      breaks.push_back(0);
    }
    if (k >= stored) break;
    points.push_back(b);
    breaks.push_back(0);
  }
  points.push_back(attachment.e1);
  breaks.push_back(0);
  // With frame code 16 the line ends at the anchor point itself and does not follow an edge.
  points.push_back(box.frameCode == 16 ? Vec2{box.x, box.y} : attachment.e2);
  breaks.push_back(0);

  out.pointCount = static_cast<int>(points.size());
  // The record owns both arrays: three coordinates and one break for each point. Every point gets
  // the box's z, because the leaders are laid out in two dimensions.
  out.points = new double[3 * points.size()];
  out.breaks = new unsigned char[points.size()];
  for (std::size_t i = 0; i < points.size(); ++i) {
    out.points[3 * i] = points[i].x;
    out.points[3 * i + 1] = points[i].y;
    out.points[3 * i + 2] = box.z;
    out.breaks[i] = breaks[i];
  }

  for (std::size_t c = 0; c < leader.branches.size(); ++c) {
    const ann::Leader& branch = leader.branches[c];
    // A branch ends on its parent leader, not on the text. It gets a box of no size at the branch
    // point, so before any stored offset or wrapping width both of its ends fall there.
    LeaderBox child = box;
    child.x = branch.branchStart[0];
    child.y = branch.branchStart[1];
    child.isFirst = false;
    child.count = box.count + static_cast<int>(c) + 1;
    child.width = child.height = 0.0;
    // Steps on before the call, so a branch and all its own branches take their slots before the
    // next sibling does.
    ++counter;
    ExportLeader(branch, child, entity, counter);
  }
}

// Every top-level leader with its branches, flattened in order.
void ExportLeaders(const std::vector<ann::Leader>& leaders, LeaderBox box, SC5AEntity& entity) {
  // Makes room for the branches too, whereas box.count below covers the top level only.
  NewLeaders(entity, CountLeaders(leaders));
  int counter = 0;
  box.count = static_cast<int>(leaders.size());
  for (std::size_t i = 0; i < leaders.size(); ++i) {
    ++counter;
    LeaderBox top = box;
    top.isFirst = box.marksFirst && i == 0;
    ExportLeader(leaders[i], top, entity, counter);
  }
}

bool IsAnsiOrAsme(int standard) { return standard == 1 || standard == 2; }

// Moves an anchor point across its text direction.
void ShiftAcross(double& x, double& y, double angle, double shift) {
  // The same direction as v in Attach: at angle 0 a shift of 3 lowers y by 3.
  x += std::sin(angle) * shift;
  y -= std::cos(angle) * shift;
}

// Breaks a centred text wherever a line grows wider than the wrapping width.
std::string Wrapped(const std::string& text, double charHeight, double wrapWidth) {
  std::string out;
  // Characters on the current line. It is set to -1 at a break because the increment at the end of
  // the same pass brings it to 0.
  int count = 0;
  for (char c : text) {
    if (c == '\n') {
      count = -1;
    } else if ((count + 1) * charHeight * kCharWidth > wrapWidth) {
      // Without this test a width too small for even one character would put an empty line at the
      // top.
      if (!out.empty()) out += '\n';
      count = -1;
    }
    out += c;
    ++count;
  }
  return out;
}

void FillText(const ann::AnnotationRecord& record, int standard, SC5AText& out) {
  SC5AEntity& entity = out.entity;
  // ExportAnnotation applies the record's style before it calls this, so the height is already the
  // styled one. All the sizes below scale with it.
  const double h = entity.charHeight;
  PlaceAt(record, out);
  out.wrapWidth = record.wrappingWidth;
  out.parallelToScreen = record.parallelToScreen;
  out.frameType = static_cast<unsigned char>(record.frameType);
  entity.lineSpacing = record.lineSpacing;
  // Keeps the text as stored. The breaks added below go into the plain text and the size of the
  // box only.
  out.symboledText = Symboled(record.richText);
  std::string text = record.richText.chars;
  if (record.wrappingWidth > 0 && record.style && record.style->alignment == 2)
    text = Wrapped(text, h, record.wrappingWidth);
  out.text = NewText(text);

  // The standard decides only for text without a frame. Once there is a frame its type decides
  // alone: 6 is in the list and counts as framed, 3 is not and counts as unframed.
  bool unframed = IsAnsiOrAsme(standard);
  // Frames whose leaders attach to the box's corners.
  constexpr std::array kClosedFrames{1, 2, 6, 20};
  if (record.frameType != 0)
    unframed = std::ranges::find(kClosedFrames, record.frameType) == kClosedFrames.end();
  int lines = 1;
  // Counted in bytes of the string, line by line, after any wrapping.
  std::size_t longest = 0;
  std::size_t length = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      length = 0;
    } else {
      longest = std::max(longest, ++length);
    }
  }
  const double k = record.frameType != 0 ? 2 : 1;
  const double rows = entity.kind == ZQM_ANNOTATION_TEXT ? lines : 1;
  LeaderBox box = BoxAt(out);
  box.width = static_cast<double>(longest) * h * kCharWidth;
  // Line gaps plus character heights, the second part doubled inside a frame. Two lines of
  // unframed text at height 3.5 give about 4.75 + 7.42 = 12.16.
  box.height = 2 * lines * (h * kLinePitch) * 0.529785156 + k * rows * h * kCharWidth;
  box.standard = standard;
  box.unframed = unframed;
  box.frameCode = record.frameType;
  ExportLeaders(record.leaders, box, entity);
  // Has to follow ExportLeaders, which sets the style for each leader, and needs the count test
  // because there may be no leader at all.
  if (IsAnsiOrAsme(standard) && entity.leaderCount > 0) entity.leaders[0].attachStyle = 0;
}

void FillTolerance(const ann::AnnotationRecord& record, int standard, SC5AGeomTol& out) {
  const double h = out.entity.charHeight;
  out.frameType = static_cast<unsigned char>(record.frameType != 0 ? record.frameType : 0);
  PlaceAt(record, out);
  out.upperText = Symboled(record.upperText);
  out.lowerText = Symboled(record.lowerText);
  out.rowCount = static_cast<int>(record.rows.size());
  // A tolerance without rows has no leaders to attach, nor a frame to shift its place by.
  if (out.rowCount == 0) return;
  // The braces zero each row, so a field that is not filled below reads as 0 or null.
  out.rows = new SC5ATolerance[out.rowCount]{};
  std::size_t width = 0;
  for (int r = 0; r < out.rowCount; ++r) {
    const ann::ToleranceRow& row = record.rows[r];
    SC5ATolerance& to = out.rows[r];
    to.toleranceType = row.toleranceType;
    to.firstBox = Symboled(row.firstBox);
    to.boxCount = static_cast<int>(row.boxes.size());
    // Null, not an empty array, when the row has no further boxes.
    to.boxes = to.boxCount > 0 ? new SC5ASymboledText[to.boxCount]{} : nullptr;
    width = row.firstBox.Size() + 3;
    for (int c = 0; c < to.boxCount; ++c) {
      to.boxes[c] = Symboled(row.boxes[c]);
      width += row.boxes[c].Size() + 2;
    }
  }
  width = std::max({width, record.upperText.Size(), record.lowerText.Size()});
  LeaderBox box = BoxAt(out);
  box.isFirst = true;
  // The leaders attach to a small box of fixed proportions, not to the full extent of the rows.
  box.width = 0.6 * h;
  box.height = 1.0;
  box.standard = 4;
  ExportLeaders(record.leaders, box, out.entity);
  // One row's height with its gap. At character height 3.5 this is about 6.08, or 3.04 under
  // standards 1 and 2.
  double d = h * kLinePitch * kCharWidth + h * kCharWidth;
  if (IsAnsiOrAsme(standard)) d /= 2;
  // Moves the place down to the bottom row: by two steps from the top, one from the middle. It
  // runs after the leaders are laid out, so they keep the stored place. An anchor of 0 would give
  // row -1 here, which only the range test below turns away.
  const int row = (out.anchor - 1) % 3;
  if (out.anchor >= 1 && out.anchor <= 9 && row < 2)
    ShiftAcross(out.x, out.y, out.angle, row == 0 ? 2 * d : d);
}

void FillRoughness(const ann::AnnotationRecord& record, const ann::CC5TPSRoughnessInside& shape,
                   int standard, SC5ARoughness& out) {
  const double h = out.entity.charHeight;
  out.frameType = static_cast<unsigned char>(record.frameType);
  PlaceAt(record, out);
  // Width and height stay 0, so the leaders meet the symbol at its anchor point.
  LeaderBox box = BoxAt(out);
  box.standard = standard;
  box.unframed = true;
  ExportLeaders(record.leaders, box, out.entity);
  // The same measure as for a tolerance, but applied at half the rate below: one whole step from
  // the top row and half a step from the middle.
  double s = h * kCharWidth + h * kLinePitch * kCharWidth;
  if (IsAnsiOrAsme(standard)) {
    s /= 2;
    if (out.entity.leaderCount > 0) out.entity.leaders[0].attachStyle = 0;
  }
  const int row = (out.anchor - 1) % 3;
  if (out.anchor >= 1 && out.anchor <= 9 && row < 2)
    ShiftAcross(out.x, out.y, out.angle, row == 0 ? s : s / 2);
  int inverted = 0;
  // Here and below, a value that cannot be read leaves the field as NewAnnotation made it.
  if (shape.GetInvert(inverted) == ann::status::kDone) out.inverted = inverted == 1;
  int type = 0, contact = 0;
  if (shape.GetRoughType(type, contact) == ann::status::kDone) {
    out.roughType = type;
    out.contactArea = contact;
  }
  if (int mode = 1; shape.GetRoughMode(mode) == ann::status::kDone) out.roughMode = mode;
  // The shape numbers its texts from 1 to 8, the record from 0 to 7. An absent text leaves its
  // slot alone, so the position tells the host which text it has.
  for (int i = 0; i < 8; ++i)
    if (std::optional<ann::RichText> text; shape.GetSubText(i + 1, text), text)
      out.texts[i] = Symboled(*text);
}

// Serves both a datum and a datum target, since each holds the same inner record.
void FillDatum(const ann::AnnotationRecord& record, int standard, SC5Datum& out) {
  PlaceAt(record, out);
  std::ranges::copy(record.direction, out.direction);
  LeaderBox box = BoxAt(out);
  box.standard = standard;
  box.unframed = standard != 1;
  // With no leader marked as first, Attach leaves the far end without an offset even when there
  // are several.
  box.marksFirst = false;
  ExportLeaders(record.leaders, box, out.entity);
}

void FillTarget(const ann::DatumTargetRecord& target, SC5DatumTarget& out) {
  out.upperText = NewText(target.upper);
  out.lowerText = NewText(target.lower);
  out.hasDiameter = target.hasDiameter;
}

void FillCoordDimension(const ann::AnnotationRecord& record,
                        const ann::CC5TPSCoordDimensionInside& shape, int standard,
                        SC5CoordinateDimension& out) {
  std::array<std::optional<std::string>, 3> texts;
  shape.GetTexts(texts);
  // A missing text becomes null, so the host can tell it from one that is present but empty.
  out.xText = TextOrNull(texts[0]);
  out.yText = TextOrNull(texts[1]);
  out.zText = TextOrNull(texts[2]);
  out.anchor = static_cast<unsigned char>(record.anchor);
  out.x = record.position[0];
  out.y = record.position[1];
  out.angle = record.angle;
  double depth = 0.0;
  std::array<double, 3> normal{};
  // The height comes from the view's plane and not from the record's position. If the view cannot
  // give it, z stays as it was.
  if (shape.GetApp().GetViewNormal(depth, normal) == ann::status::kDone) out.z = depth;
  std::size_t longest = texts[0] ? texts[0]->size() : 0;
  if (texts[1] && texts[1]->size() > longest)
    longest = texts[1]->size();
  else if (texts[2] && texts[2]->size() > longest)
    longest = texts[2]->size();
  const double h = out.entity.charHeight;
  LeaderBox box = BoxAt(out);
  box.width = static_cast<double>(longest) * h * kCharWidth;
  // Room for three rows whichever texts are present: at height 3.5 about 22.25 for the characters
  // and 7.12 for the gaps, 29.37 in all.
  box.height = h * kCharWidth * 2 * 3 + h * kLinePitch * 6 * 0.529785156;
  box.standard = standard;
  // Makes ExportLeader write attach style 0, the one for framed text.
  box.frameCode = 1;
  box.keepsAnchorIndex = true;
  box.marksFirst = false;
  ExportLeaders(record.leaders, box, out.entity);
}

template <class Shape>
const Shape* As(const std::unique_ptr<ann::CC5TPSShape>& shape) {
  // Null both for an empty pointer and for a shape of another type, so callers can test the result
  // alone.
  return dynamic_cast<const Shape*>(shape.get());
}

// Null when the mode leaves the annotation out or it has no record. A record whose position or
// style cannot be read keeps its name and shown state.
static_assert(ann::kFaceSamples == ZQM_FACE_SAMPLES && ann::kEdgeSamples == ZQM_EDGE_SAMPLES);

// Points over each face and along each edge that the annotation stands on.
void ExportCells(const ann::CC5TPSAnnotation& annotation, const AnnotatedGeometry& geometry,
                 SC5AEntity& entity) {
  // The ids can be resolved only with both the tree and the features. Without them the annotation
  // is exported with no points.
  if (geometry.tree == nullptr || geometry.features == nullptr) return;
  std::vector<int> ids;
  int count = 0;
  annotation.GetGeometryCount(count);
  for (int i = 0; i < count; ++i)
    if (int id = 0; annotation.GetGeometryId(i, id) == ann::status::kDone) ids.push_back(id);
  std::vector<double> facePoints, edgePoints;
  const auto add = [](const std::vector<Vec3>& samples, std::size_t size,
                      std::vector<double>& points, int& cells) {
    // Takes a full set of samples or none. The host finds cell n by a fixed stride, three numbers
    // for each sample, so a short set would shift each cell after it.
    if (samples.size() != size) return;
    for (const Vec3& point : samples) points.insert(points.end(), {point.x, point.y, point.z});
    ++cells;
  };
  // Faces and edges go into separate arrays, each in the order found. A cell of any other type is
  // passed over.
  for (v5::CC5Entity* cell : ann::FindAnnotatedCells(ids, *geometry.tree, *geometry.features))
    if (auto* face = dynamic_cast<v5::CC5Face*>(cell))
      add(ann::SampleFace(*face), ann::kFaceSamples, facePoints, entity.faceCount);
    else if (auto* edge = dynamic_cast<v5::CC5CurveSegment*>(cell))
      add(ann::SampleEdge(*edge), ann::kEdgeSamples, edgePoints, entity.edgeCount);
  const auto keep = [](const std::vector<double>& points) {
    if (points.empty()) return static_cast<double*>(nullptr);
    // Owned by the entity from here on, like the other arrays in its record.
    auto* kept = new double[points.size()];
    std::ranges::copy(points, kept);
    return kept;
  };
  entity.facePoints = keep(facePoints);
  entity.edgePoints = keep(edgePoints);
}

SC5AEntity* ExportAnnotation(const std::unique_ptr<ann::CC5TPSShape>& shape, int mode, int standard,
                             const AnnotatedGeometry& geometry) {
  const int kind = RecordKindOf(shape->GetKind());
  if (kind == 0) return nullptr;
  // Starts as shown, so a shape that offers no way to ask is exported as shown.
  int shown = 1;
  const auto* annotation = As<ann::CC5TPSAnnotation>(shape);
  const auto* view = As<ann::CC5TPSProjectedViewInside>(shape);
  if (annotation != nullptr) annotation->IsShown(shown);
  if (view != nullptr) view->IsShown(shown);
  // Reference frames pass whatever the mode.
  if ((annotation != nullptr || view != nullptr) && !PassesMode(mode, shown != 0 ? 1 : 0))
    return nullptr;
  // Made only after the mode test, so an annotation that is left out allocates nothing.
  SC5AEntity* entity = NewAnnotation(kind);
  entity->standard = standard;
  entity->shown = shown != 0;
  std::optional<std::string> name;
  shape->GetName(name);
  if (name) entity->name = NewText(*name);
  if (annotation != nullptr) annotation->GetLayer(entity->layer);
  if (annotation != nullptr) ExportCells(*annotation, geometry, *entity);

  // Dimensions take their own path and return early, so neither the style nor the switch below
  // applies to them.
  if (const auto* dimension = As<ann::CC5TPSLinearDimensionInside>(shape)) {
    // This cast and those below rely on NewAnnotation having made the full record of this kind,
    // with the common entity at its start.
    FillDimension(*dimension, standard, reinterpret_cast<SC5LinearDimension&>(*entity));
    return entity;
  }
  const std::optional<ann::AnnotationRecord> record = ann::ReadAnnotationRecord(shape);
  if (!record) return entity;
  // Must come before the switch: the functions there read the character height to size boxes and
  // shifts.
  if (record->style) ApplyTextStyle(*record->style, *entity);
  switch (kind) {
    case ZQM_ANNOTATION_TEXT:
    case ZQM_ANNOTATION_FLAG_NOTE:
      FillText(*record, standard, reinterpret_cast<SC5AText&>(*entity));
      break;
    case ZQM_ANNOTATION_TOLERANCE:
      FillTolerance(*record, standard, reinterpret_cast<SC5AGeomTol&>(*entity));
      break;
    case ZQM_ANNOTATION_ROUGHNESS:
      FillRoughness(*record, *As<ann::CC5TPSRoughnessInside>(shape), standard,
                    reinterpret_cast<SC5ARoughness&>(*entity));
      break;
    case ZQM_ANNOTATION_DATUM: {
      auto& datum = reinterpret_cast<SC5SimpleDatum&>(*entity);
      datum.label = NewText(record->label);
      datum.targetCount = static_cast<int>(record->targets.size());
      datum.targets = datum.targetCount > 0 ? new SC5DatumTarget[datum.targetCount]{} : nullptr;
      for (int i = 0; i < datum.targetCount; ++i) {
        SC5DatumTarget& target = datum.targets[i];
        // These targets lie inside the datum's own array and do not pass through NewAnnotation, so
        // their common fields are set by hand. They carry only their texts and diameter flag, with
        // no place or leaders of their own.
        target.datum.entity = {.kind = ZQM_ANNOTATION_DATUM_TARGET,
                               .shown = 1,
                               .layer = -1,
                               .charHeight = 3.5,
                               .red = 255,
                               .green = 255,
                               .blue = 255,
                               .standard = standard};
        target.datum.anchor = 1;
        FillTarget(record->targets[i], target);
      }
      FillDatum(*record, standard, datum.datum);
      break;
    }
    case ZQM_ANNOTATION_DATUM_TARGET: {
      auto& target = reinterpret_cast<SC5DatumTarget&>(*entity);
      FillTarget(record->target, target);
      FillDatum(*record, standard, target.datum);
      break;
    }
    case ZQM_ANNOTATION_COORD_DIMENSION:
      FillCoordDimension(*record, *As<ann::CC5TPSCoordDimensionInside>(shape), standard,
                         reinterpret_cast<SC5CoordinateDimension&>(*entity));
      break;
    default:
      break;  // Named only.
  }
  return entity;
}

void ExportView(const ann::CC5TPSProjectedViewInside& view, const std::array<double, 9>& axis,
                int mode, int standard, const AnnotatedGeometry& geometry, SC5AView& out) {
  // Starts as hidden, unlike an annotation. The flag is only passed on: the mode is not applied to
  // the view itself, just to what it holds.
  int shown = 0;
  view.IsShown(shown);
  out.shown = shown == 1;
  std::optional<std::string> name;
  view.GetName(name);
  out.name = TextOrNull(name);
  // The nine numbers are the x axis, the y axis and the origin, in that order.
  std::copy_n(axis.begin(), 3, out.xAxis);
  std::copy_n(axis.begin() + 3, 3, out.yAxis);
  std::copy_n(axis.begin() + 6, 3, out.origin);
  const double* a = out.xAxis;
  const double* b = out.yAxis;
  // The cross product of the two axes: (1, 0, 0) and (0, 1, 0) give (0, 0, 1). It is not
  // normalised, so it has unit length only if the axes are perpendicular unit vectors.
  out.normal[0] = a[1] * b[2] - a[2] * b[1];
  out.normal[1] = a[2] * b[0] - a[0] * b[2];
  out.normal[2] = a[0] * b[1] - a[1] * b[0];
  int count = 0;
  view.GetAnnotationCount(count);
  if (count <= 0) return;
  // All slots start as null and each annotation keeps its index in the view. One that is left out
  // or cannot be read stays null, so the count is of slots and the host must test each.
  out.annotations = new SC5AEntity* [count] {};
  out.annotationCount = count;
  for (int i = 0; i < count; ++i)
    if (std::unique_ptr<ann::CC5TPSShape> shape;
        view.GetAnnotation(i, shape) == ann::status::kDone && shape)
      out.annotations[i] = ExportAnnotation(shape, mode, standard, geometry);
}

}  // namespace

char* TextOrNull(const std::optional<std::string>& text) { return text ? NewText(*text) : nullptr; }

void ApplyTextStyle(const ann::TextStyle& style, SC5AEntity& entity) {
  entity.charHeight = style.charHeight;
  // A style object that leaves either out stores -1 for it, which is not set.
  entity.fontStyle = (style.bold > 0 ? 2 : 0) + (style.italic > 0 ? 1 : 0);
  // A style without a colour leaves the one the entity already has.
  if (style.color) {
    entity.red = (*style.color)[0];
    entity.green = (*style.color)[1];
    entity.blue = (*style.color)[2];
  }
  entity.charScale = style.ratio;
  entity.charSpacing = style.spacing;
  // The entity may already own a font name, which would leak if it were just overwritten; delete[]
  // accepts null.
  delete[] entity.fontName;
  entity.fontName = style.fontName ? NewText("") : nullptr;
}

int AnnotationModeOf(int visibilityOption) {
  // Gives the mode that PassesMode tests. Any option other than these two, unknown values
  // included, means shown only.
  if (visibilityOption == ZQM_SHOWN_AND_HIDDEN) return 2;
  return visibilityOption == ZQM_HIDDEN_ONLY ? 0 : 1;
}

// Gives 0 when the views were read, 1 when the mode leaves the set out and -5 when there are no
// views. The caller stops only on negative results, so a set left out by the mode is still
// reported, without name or views.
int ExportAnnotationSet(const ann::CC5TPSSetInside& set, int mode, SC5AData& data,
                        const AnnotatedGeometry& geometry) {
  int shown = 1;
  set.IsShown(shown);
  if (!PassesMode(mode, shown)) return 1;
  std::optional<std::string> name;
  set.GetName(name);
  data.setName = TextOrNull(name);
  std::optional<std::string> standardName;
  set.GetStandardName(standardName);
  data.standard = ann::StandardCodeOf(standardName);
  int views = 0;
  if (set.GetCount(Kind::kView, views) != ann::status::kDone || views <= 0) return -5;
  data.views = new SC5AView[views]{};
  data.viewCount = views;
  for (int v = 0; v < views; ++v) {
    std::unique_ptr<ann::CC5TPSShape> shape;
    // The status is not needed: if the call gives no shape, the cast below yields null and the
    // view is skipped.
    set.GetShape(Kind::kView, v, shape);
    const auto* view = As<ann::CC5TPSProjectedViewInside>(shape);
    std::array<double, 9> axis{};
    // A view without its axes stays empty.
    if (view == nullptr || view->GetViewAxis(axis) != ann::status::kDone) continue;
    ExportView(*view, axis, mode, data.standard, geometry, data.views[v]);
  }
  return 0;
}

// Each failure has its own code: -1 the file does not open, -2 it has no annotation set, -3 the
// set is not displayed, -4 an exception. The data may be partly filled by then and stays the
// caller's to free.
int ExportDocumentAnnotations(const os::Path& document, bool product, int mode, SC5AData& data,
                              const AnnotatedGeometry& geometry) {
  try {
    v5::C5File file;
    if (file.Open(document) != v5::file_status::kOk) return -1;
    // Reads from the file, which is therefore declared first and destroyed last.
    const ann::DocumentAnnotations annotations(file, product);
    const ann::CC5TPSSetInside* set = annotations.GetSet();
    if (set == nullptr) return -2;
    bool displayed = true;
    // A set whose visibility cannot be read is treated as one that is not displayed.
    if (set->IsEditorVisible(displayed) != ann::status::kDone || !displayed) return -3;
    return ExportAnnotationSet(*set, mode, data, geometry);
  } catch (const std::exception&) {
    return -4;
  }
}

void ReportAnnotations(const AnnotationReport& report, const os::Path& document, bool product) {
  if (report.callback == nullptr) return;
  AnnotationData data = NewAnnotationData();
  data->name = NewText(report.name);
  if (!report.outputPath.empty()) data->path = NewText(report.outputPath);
  // Declared outside the block below because the geometry refers to what it holds, and the export
  // uses that later.
  std::optional<v5::PartFeatureContext> features;
  AnnotatedGeometry geometry;
  if (report.part != nullptr && report.part->GetFeatureTree() != nullptr) {
    features.emplace(*report.part);
    geometry = {report.part->GetFeatureTree(), features->Get()};
  }
  // On a negative code the host is not called at all, and the record is freed on return.
  if (ExportDocumentAnnotations(document, product, AnnotationModeOf(report.visibilityOption), *data,
                                geometry) < 0)
    return;
  const Matrix4 matrix = ToMatrix(report.placement);
  // The record, name and matrix are lent for this call only. A host that wants to keep the
  // annotations copies them with ZQM_CopyAnnotationData while inside the callback.
  report.callback(data.get(), report.name.c_str(), matrix.data());
}

}  // namespace quilmora::reader
