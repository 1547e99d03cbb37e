// feature_attributes.cpp: each family's reader, read through in the order of its operations.
#include "model-v5/features/feature_attributes.h"

#include <fmt/core.h>

#include <cmath>

#include "model-v5/features/boolean_readers.h"
#include "model-v5/features/dressup_readers.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/features/pattern_axes.h"
#include "model-v5/features/sketch_readers.h"
#include "model-v5/features/surface_op_readers.h"
#include "model-v5/features/swept_readers.h"
#include "model-v5/features/transformation_readers.h"
#include "model-v5/features/udf_reader.h"
#include "model-v5/features/wireframe_readers.h"

namespace quilmora::v5 {
namespace {

using enum AttributeUnit;

// Each text completes the sentence that Collector::Problem builds after "could not be read: ", so
// it is a clause without capital or full stop. The default keeps that sentence whole for a status
// without a text of its own.
std::string_view StatusText(FeatureStatus status) {
  switch (status) {
    case FeatureStatus::kAbsent:
      return "it is absent";
    case FeatureStatus::kNoReader:
    case FeatureStatus::kNoFactoryReader:
      return "no reader reads what it names";
    case FeatureStatus::kOutOfRange:
      return "an index lies outside its list";
    case FeatureStatus::kNoNode:
      return "an object on its path is missing";
    case FeatureStatus::kMissing:
      return "an attribute on its path is missing";
    case FeatureStatus::kNoScope:
      return "the naming records nothing for it";
    case FeatureStatus::kNoInstances:
      return "its grid holds no instance";
    case FeatureStatus::kNoValue:
      return "an attribute on its path has no value";
    case FeatureStatus::kWrongKind:
      return "a value is of another kind";
    default:
      return "it could not be read";
  }
}

// Gathers what one reader answers; a value that is not read is left out.
class Collector {
 public:
  // Both arguments are kept by reference, so they must outlive the collector. Values go straight
  // into the caller's FeatureAttributes in the order of the calls, which makes the order of
  // statements in the functions below the order of the result.
  Collector(const CC5Shape& reader, FeatureAttributes& into) : reader_(reader), into_(into) {}

  // A value that every feature of the kind holds is a problem when it cannot be read.
  enum Need { kOptional, kRequired };

  // A number that is read but not finite is handled like one that was not read: left out, and a
  // problem as well when it is required.
  template <class T>
  void Number(std::string name, const Answer<T>& answer, AttributeUnit unit = kNone,
              Need need = kOptional) {
    // The return matters twice: it keeps a value that was added from being reported as a problem,
    // and it ends the function before the moved-from name could be used again.
    if (answer.IsDone() && IsFinite(*answer.value))
      return Add(std::move(name), *answer.value, unit);
    if (need == kRequired) Problem(name, answer.status);
  }
  // Has no Need parameter, so a text that cannot be read is dropped without a problem.
  void Text(std::string name, const Answer<std::string>& answer) {
    if (answer.IsDone()) Add(std::move(name), *answer.value);
  }
  // What is stored is the name of the shape referred to, not the shape, so the result does not
  // hold on to the reader.
  void Reference(std::string name, const Answer<CC5Shape>& answer, Need need = kOptional) {
    if (answer.IsDone()) return Add(std::move(name), NameOf(*answer.value));
    if (need == kRequired) Problem(name, answer.status);
  }
  // An element named by its reader, or by its node where no reader reads its kind (a helix).
  void Element(std::string name, const Answer<const CC5SpecObject*>& node) {
    // The first dereference opens the answer's value, the second the node pointer inside it.
    if (node.IsDone()) Add(std::move(name), ElementName(**node.value));
  }
  // Wraps the node in a successful answer to ask for its reader. Any failure of that lookup falls
  // back to the node's display name, so an element that exists still gets an entry.
  std::string ElementName(const CC5SpecObject& node) const {
    const Answer<CC5Shape> element = reader_.ReaderOf(Answer<const CC5SpecObject*>::Of(&node));
    return element.IsDone() ? NameOf(*element.value) : node.GetDisplayName();
  }
  // One dimension gives up to three attributes. A "Diameter" of 10 with an upper tolerance of 0.1
  // and a lower one of 0 adds "Diameter" and "DiameterUpTol" and no "DiameterDownTol". The
  // tolerances take the unit of the value.
  void Toleranced(std::string name, const Answer<Dimension>& answer, AttributeUnit unit,
                  Need need = kOptional) {
    // The answer is tested first because a failed one may hold no value to look into. Returning
    // here also keeps tolerances from appearing without the value they belong to.
    if (!answer.IsDone() || !std::isfinite(answer.value->value)) {
      if (need == kRequired) Problem(name, answer.status);
      return;
    }
    const Dimension& read = *answer.value;
    // The name is copied, not moved, since the two tolerance names below are built from it.
    Add(name, read.value, unit);
    if (read.upper != 0.0 && std::isfinite(read.upper)) Add(name + "UpTol", read.upper, unit);
    if (read.lower != 0.0 && std::isfinite(read.lower)) Add(name + "DownTol", read.lower, unit);
  }
  void Limit(std::string name, const Answer<PrismLimit>& answer, Need need = kOptional) {
    if (answer.IsDone()) return Add(std::move(name), LimitOf(*answer.value));
    if (need == kRequired) Problem(name, answer.status);
  }
  // The knowledge parameters of a feature's literals, when it has any.
  void Parameters(const Answer<std::vector<const CC5SpecObject*>>& literals) {
    // This overload turns literal nodes into parameters, the other one takes parameters already
    // read. A literal that yields no parameter is skipped without affecting the rest.
    if (!literals.IsDone()) return;
    std::vector<KnowledgeParameter> parameters;
    for (const CC5SpecObject* literal : *literals.value)
      if (Answer<KnowledgeParameter> parameter = ReadKnowledgeParameter(*literal); parameter.value)
        parameters.push_back(std::move(*parameter.value));
    // An empty list is not added, so the presence of "Parameters" means that there is at least
    // one.
    if (!parameters.empty()) Add("Parameters", std::move(parameters));
  }
  void Parameters(const Answer<std::vector<KnowledgeParameter>>& read) {
    if (read.IsDone() && !read.value->empty()) Add("Parameters", *read.value);
  }
  // A count, then the names of those of its shapes that `shape(i)` can read.
  template <class ShapeAt>
  void Shapes(std::string countName, const Answer<int>& count, std::string name, ShapeAt shape) {
    // The count is stored as read, while the names cover what could be read: a count of 3 with one
    // unreadable shape gives 3 and two names. A position in the list of names is therefore not the
    // index of the shape.
    Number(std::move(countName), count);
    std::vector<std::string> names;
    // A missing count becomes 0 and a negative one is raised to 0 before the cast; -1 cast to
    // std::size_t would make the loop run almost without end.
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(count.Or(0), 0)); ++i)
      if (const Answer<CC5Shape> read = shape(i); read.IsDone())
        names.push_back(NameOf(*read.value));
    if (!names.empty()) Add(std::move(name), std::move(names));
  }
  // The names of the first `count` elements that `node(i)` gives, as Element names one.
  template <class NodeAt>
  void Elements(std::string name, std::size_t count, NodeAt node) {
    // Unlike Shapes, this adds no count of its own; the caller passes the bound and reports a
    // count where it wants one. Unreadable nodes leave no gap in the list.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
      if (const Answer<const CC5SpecObject*> read = node(i); read.IsDone())
        names.push_back(ElementName(**read.value));
    if (!names.empty()) Add(std::move(name), std::move(names));
  }
  // Stored as a list of three numbers in the order x, y, z and without a unit.
  void Point(std::string name, const Answer<Vec3>& answer) {
    // A component turned from 0 is shown as 0, not -0.
    if (answer.IsDone())
      Add(std::move(name),
          std::vector{answer.value->x + 0.0, answer.value->y + 0.0, answer.value->z + 0.0});
  }
  // Sees just what was added before the call, so its answer depends on where in the reading order
  // it is asked.
  bool Has(std::string_view name) const { return into_.Find(name) != nullptr; }
  // Appends without looking for an entry of the same name. Find returns the first match, so a
  // second entry would stay hidden behind it; callers that might add a name twice ask Has first.
  void Add(std::string name, AttributeValue value, AttributeUnit unit = kNone) {
    into_.values.push_back({std::move(name), std::move(value), unit});
  }
  // Gives a line such as "Hole.1: its Diameter could not be read: it is absent". A feature whose
  // own name cannot be read is called "a feature".
  void Problem(std::string_view name, FeatureStatus status) {
    into_.problems.push_back(fmt::format("{}: its {} could not be read: {}",
                                         reader_.GetDisplayName().Or("a feature"), name,
                                         StatusText(status)));
  }

  // Falls back to the reader's name when there is no display name. This and LimitOf are static
  // because ReadMultiPrism and ReadBody build lists of their own and add them in one piece.
  static std::string NameOf(const CC5Shape& shape) {
    return shape.GetDisplayName().Or(std::string(shape.GetReaderName()));
  }
  // A limit without a type shows "Unknown", so the type text is filled in either way. Length,
  // offset and element are set just when there is something to show.
  static LimitAttribute LimitOf(const PrismLimit& limit) {
    LimitAttribute shown{.type = limit.type ? LimitTypeName(*limit.type) : "Unknown"};
    if (limit.length && std::isfinite(*limit.length)) shown.length = *limit.length;
    if (std::isfinite(limit.offset)) shown.offset = limit.offset;
    // The name from a reader is preferred; the bare node serves where the element has no reader.
    // With neither, the field keeps its default.
    if (limit.element)
      shown.element = NameOf(*limit.element);
    else if (limit.elementNode != nullptr)
      shown.element = limit.elementNode->GetDisplayName();
    return shown;
  }

 private:
  template <class T>
  static bool IsFinite(const T& value) {
    // The test is made at compile time because std::isfinite is meant for floating-point values;
    // integers and flags are accepted as they are.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
    return true;
  }

  const CC5Shape& reader_;
  FeatureAttributes& into_;
};

using enum Collector::Need;

// Of a prism's values just the end limit is required; a prism without a start limit or a direction
// yields fewer attributes but no problem.
void ReadPrism(const CC5Shape& reader, Collector& read) {
  const CC5Prism prism(reader);
  read.Limit("EndLimit", prism.GetEndLimit(), kRequired);
  read.Limit("StartLimit", prism.GetStartLimit());
  read.Reference("Sketch", prism.GetSketch());
  read.Reference("DirectionElement", prism.GetDirectionElement());
  read.Reference("DirectionObject", prism.GetDirectionObject());
  read.Point("DirectionVector", prism.GetDirectionVector());
  read.Number("ReverseFlag", prism.GetReverseFlag());
  read.Number("SymmetricFlag", prism.GetSymmetricFlag());
  // The answer is kept because it is both shown and used as a gate. A flag of 0 is still added,
  // but the thin-wall values after it are read for a non-zero flag alone; an unreadable flag
  // counts as 0.
  const Answer<int> thin = prism.GetThin();
  read.Number("Thin", thin);
  if (thin.Or(0) == 0) return;
  read.Number("ThinThickness1", prism.GetThinThickness1(), kMillimetre);
  read.Number("ThinThickness2", prism.GetThinThickness2(), kMillimetre);
  read.Number("NeutralFiber", prism.GetNeutralFiber());
  read.Number("MergeThin", prism.GetMergeThin());
}

// A prism with several domains, each with limits of its own. The limits are gathered in two lists
// and added at the end under the names that a simple prism uses for a single limit.
void ReadMultiPrism(const CC5Shape& reader, Collector& read) {
  const CC5MultiPrism prism(reader);
  read.Reference("Profile", prism.GetProfile());
  read.Reference("DirectionObject", prism.GetDirectionObject());
  read.Number("ReverseFlag", prism.GetReverseFlag());
  const Answer<int> count = prism.GetDomainCount();
  read.Number("DomainCount", count, kNone, kRequired);
  std::vector<LimitAttribute> ends, starts;
  for (std::size_t domain = 0; domain < static_cast<std::size_t>(std::max(count.Or(0), 0));
       ++domain) {
    // The end limit decides whether the domain is listed. When it fails, the continue also skips
    // the start limit of that domain, so no start is listed for a domain without an end.
    const Answer<PrismLimit> end = prism.GetEndLimit(domain);
    if (!end.IsDone()) {
      // The message counts domains from 1 while the loop counts from 0: a failure at index 1 is
      // reported as "EndLimit of domain 2". The remaining domains are still read.
      read.Problem(fmt::format("EndLimit of domain {}", domain + 1), end.status);
      continue;
    }
    ends.push_back(Collector::LimitOf(*end.value));
    if (const Answer<PrismLimit> start = prism.GetStartLimit(domain); start.IsDone())
      starts.push_back(Collector::LimitOf(*start.value));
  }
  // The lists hold what was read, without gaps. With three domains whose second end fails,
  // "EndLimit" has two entries, those of domains 1 and 3, and the starts can be fewer still.
  if (!ends.empty()) read.Add("EndLimit", ends);
  if (!starts.empty()) read.Add("StartLimit", starts);
}

// A revolution's angle is 0 where it is not stored.
Answer<double> AngleOrZero(const Answer<double>& angle) {
  // Replaces just kMissing, the status of an attribute that is not there. Any other failure passes
  // through, so a required angle that is present but unreadable is still reported.
  return angle.status == FeatureStatus::kMissing ? Answer<double>::Of(0.0) : angle;
}

void ReadRevolution(const CC5Shape& reader, Collector& read) {
  const CC5Revol revolution(reader);
  // Required, yet an angle that is not stored raises no problem, because AngleOrZero has turned it
  // into a value of 0 by then.
  read.Number("EndAngle", AngleOrZero(revolution.GetEndAngle()), kDegree, kRequired);
  read.Number("StartAngle", AngleOrZero(revolution.GetStartAngle()), kDegree);
  read.Reference("Sketch", revolution.GetSketch());
  read.Reference("AxisElement", revolution.GetAxisElement());
  const Answer<int> thin = revolution.GetThin();
  read.Number("Thin", thin);
  // The same gate as for a prism: the four values below belong to a thin wall and are skipped when
  // the flag is 0 or unreadable.
  if (thin.Or(0) == 0) return;
  read.Number("ThinThickness1", revolution.GetThinThickness1(), kMillimetre);
  read.Number("ThinThickness2", revolution.GetThinThickness2(), kMillimetre);
  read.Number("NeutralFiber", revolution.GetNeutralFiber());
  read.Number("MergeThin", revolution.GetMergeThin());
}

// The profile control is the one required value. The center curve goes through Element, by its
// node, so that a curve of a kind without a reader still gets its name.
void ReadSweep(const CC5Shape& reader, Collector& read) {
  const CC5SweepShape sweep(reader);
  read.Reference("ProfileSketch", sweep.GetProfileSketch());
  read.Element("CenterCurve", sweep.GetCenterCurveNode());
  read.Reference("SupportElement", sweep.GetSupportElement());
  read.Number("ProfileControl", sweep.GetProfileControl(), kNone, kRequired);
  read.Reference("PullingDirectionElement", sweep.GetPullingDirectionElement());
  read.Number("MoveProfileToPath", sweep.GetMoveProfileToPath());
  read.Number("EndsFlag", sweep.GetEndsFlag());
  read.Number("TwistReduction", sweep.GetTwistReduction());
  read.Number("SweepTolerance", sweep.GetSweepTolerance(), kMillimetre);
  const Answer<int> thin = sweep.GetThin();
  read.Number("Thin", thin);
  if (thin.Or(0) == 0) return;
  read.Number("ThinThickness1", sweep.GetThinThickness1(), kMillimetre);
  read.Number("ThinThickness2", sweep.GetThinThickness2(), kMillimetre);
  read.Number("NeutralFiber", sweep.GetNeutralFiber());
  read.Number("MergeThin", sweep.GetMergeThin());
}

// The thickness alone is required. The direction and symmetry codes are shown as stored, with no
// text put in their place.
void ReadStiffener(const CC5Shape& reader, Collector& read) {
  const CC5Stiffener stiffener(reader);
  read.Reference("ProfileSketch", stiffener.GetProfileSketch());
  read.Number("Thickness", stiffener.GetThickness(), kMillimetre, kRequired);
  read.Number("Symmetric", stiffener.GetSymmetric());
  read.Number("ThicknessDirection", stiffener.GetThicknessDirection());
  read.Number("ThicknessTop", stiffener.GetThicknessTop(), kMillimetre);
  read.Number("StiffenerMode", stiffener.GetStiffenerMode());
}

void ReadHole(const CC5Shape& reader, Collector& read) {
  const CC5Hole hole(reader);
  // The kind is a plain int and not an answer, so kNoShapeKind stands for "none" and has to be
  // filtered out here.
  if (const int kind = hole.GetHoleKind(); kind != kNoShapeKind) read.Add("HoleKind", kind);
  // Diameter, depths and the taper and counter angles are dimensions with tolerances, so each may
  // add its "UpTol" and "DownTol" entries beside the value.
  read.Toleranced("Diameter", hole.GetDiameter(), kMillimetre, kRequired);
  read.Toleranced("BottomLimitLength", hole.GetDepth(), kMillimetre);
  read.Number("BottomLimitType", hole.GetBottomLimitType());
  read.Number("BottomLimitAngle", hole.GetBottomLimitAngle(), kDegree);
  read.Number("LimitType", hole.GetLimitType());
  read.Number("OffsetFromSurface", hole.GetOffsetFromSurface(), kMillimetre);
  read.Number("AnchorType", hole.GetAnchorType());
  // The answer holds its numbers in a fixed-size container; they are copied into a vector, the
  // form in which lists of numbers are stored here.
  if (const auto placed = hole.GetPositionAndAxes(); placed.IsDone())
    read.Add("PositionAndAxes", std::vector<double>(placed.value->begin(), placed.value->end()));
  read.Element("LimitElement", hole.GetLimitElement());
  read.Toleranced("TaperAngle", hole.GetTaperAngle(), kDegree);
  read.Toleranced("CounterDiameter", hole.GetCounterDiameter(), kMillimetre);
  read.Toleranced("CounterDepth", hole.GetCounterDepth(), kMillimetre);
  read.Toleranced("CounterAngle", hole.GetCounterAngle(), kDegree);
  read.Number("CounterMode", hole.GetCounterMode());
  read.Number("IsActive", hole.IsActive());
  read.Number("IsShown", hole.IsShown());
  // ReadFeatureAttributes has already added this count when the reader has result faces. The
  // technological result is asked just when it has not, which keeps the name from appearing twice.
  if (!read.Has("ResultFaceCount")) read.Number("ResultFaceCount", hole.GetTechnoResultFaceCount());
  read.Parameters(hole.GetParameters());
  // The type is shown for each hole where it can be read, but the thread's own values follow for
  // type 1 alone. A type that cannot be read counts as 0 and ends the reading, so these reads must
  // stay last.
  const Answer<int> thread = hole.GetThreadType();
  read.Number("ThreadType", thread);
  if (thread.Or(0) != 1) return;
  read.Number("ThreadDiameter", hole.GetThreadDiameter(), kMillimetre);
  read.Toleranced("ThreadDepth", hole.GetThreadDepth(), kMillimetre);
  read.Toleranced("ThreadPitch", hole.GetThreadPitch(), kMillimetre);
  read.Text("StandardTableName", hole.GetStandardTableName());
  read.Text("ThreadDescription", hole.GetThreadDescription());
  read.Number("ThreadSense", hole.GetThreadSense());
}

// Covers a thread that is a feature of its own. The diameter is required; the dimensions of the
// supporting hole or shaft face are shown under separate names beginning with "Support".
void ReadThread(const CC5Shape& reader, Collector& read) {
  const CC5Thread thread(reader);
  read.Toleranced("Diameter", thread.GetDiameter(), kMillimetre, kRequired);
  read.Toleranced("Depth", thread.GetDepth(), kMillimetre);
  read.Toleranced("SupportDiameter", thread.GetSupportDiameter(), kMillimetre);
  read.Toleranced("SupportDepth", thread.GetSupportDepth(), kMillimetre);
  read.Toleranced("Pitch", thread.GetPitch(), kMillimetre);
  read.Number("ThreadSense", thread.GetThreadSense());
  read.Number("ThreadType", thread.GetThreadType());
  read.Text("StandardTableName", thread.GetStandardTableName());
  read.Text("ThreadDescription", thread.GetThreadDescription());
  read.Number("DirectionFlag", thread.GetDirectionFlag());
  read.Point("Direction", thread.GetDirection());
  read.Point("Origin", thread.GetOrigin());
  // The same guard as in ReadHole: the count added from the reader's result faces takes
  // precedence.
  if (!read.Has("ResultFaceCount"))
    read.Number("ResultFaceCount", thread.GetTechnoResultFaceCount());
  read.Parameters(thread.GetParameters());
}

// The values common to user patterns and regular ones, called last by both branches of ReadPattern
// so that they follow the branch's own values.
void ReadPatternCore(const CC5PatternCore& core, Collector& read) {
  read.Number("ItemCount", core.GetItemCount());
  // The number of names asked for is the count of kept items, which is separate from the
  // "ItemCount" shown above.
  read.Elements("Item", static_cast<std::size_t>(core.GetKeptItemCount()),
                [&](std::size_t i) { return core.GetItemObject(i); });
  read.Number("DesignIntent", core.GetDesignIntent());
  read.Number("ComplexGeometry", core.GetComplexGeometry());
  read.Shapes("ToolCount", core.GetToolCount(), "Tool",
              [&](std::size_t i) { return core.GetTool(i); });
  read.Number("HasTools", core.HasTools());
  read.Number("IsActive", core.IsActive());
  read.Number("IsShown", core.IsShown());
  read.Parameters(core.GetParameters());
}

void ReadPattern(const CC5Shape& reader, Collector& read) {
  // A user pattern places its copies at the points of a sketch and has no steps or directions, so
  // it is read by its own class and leaves before the grid values.
  if (reader.GetReaderName() == "UserPatt") {
    const CC5UserPattern pattern(reader);
    read.Number("CopyCount", pattern.GetCopyCount(), kNone, kRequired);
    read.Reference("PositionSketch", pattern.GetPositionSketch());
    if (const auto positions = pattern.GetPositions(); positions.IsDone()) {
      // The points are flattened into one list of alternating x and y: (1, 2) and (3, 4) become 1,
      // 2, 3, 4. Positions come in pairs, so the length is even.
      std::vector<double> flat;
      for (const Vec2& at : *positions.value) flat.insert(flat.end(), {at.x, at.y});
      read.Add("Positions", std::move(flat), kMillimetre);
    }
    read.Point("AnchorPoint", pattern.GetAnchorPoint());
    if (const auto kept = pattern.GetKeptInstances(); kept.IsDone())
      read.Add("KeptInstances", *kept.value);
    return ReadPatternCore(pattern, read);
  }
  const CC5Pattern pattern(reader);
  // Decides the names under which the two directions of the grid are shown: the first becomes
  // angular and the second radial for a circular pattern. The getters called are the same in both
  // cases.
  const bool circular = pattern.IsCircular();
  read.Number(circular ? "AngularCount" : "FirstCount", pattern.GetFirstCount(), kNone, kRequired);
  read.Number(circular ? "RadialCount" : "SecondCount", pattern.GetSecondCount());
  // Just the first step changes its unit, to degrees for a circular pattern. The second step is a
  // distance in either kind, so its unit below is fixed.
  read.Number(circular ? "AngularStep" : "FirstStep", pattern.GetFirstStep(),
              circular ? kDegree : kMillimetre);
  read.Number(circular ? "RadialStep" : "SecondStep", pattern.GetSecondStep(), kMillimetre);
  read.Number(circular ? "AngularPosition" : "FirstPosition", pattern.GetFirstPosition());
  read.Number(circular ? "RadialPosition" : "SecondPosition", pattern.GetSecondPosition());
  read.Number("AngleXY", pattern.GetAngleXY(), kDegree);
  if (circular) {
    read.Number("AxialReverse", pattern.GetAxialReverse());
    read.Number("InstanceRotation", pattern.GetInstanceRotation());
    read.Reference("Origin", pattern.GetOrigin());
    // The axis is worked out by CC5PatternAxes, not by the pattern's reader. It is stored as six
    // numbers, first the point on the axis and then the direction.
    if (const auto axis = CC5PatternAxes(reader).GetRotationAxis(); axis.IsDone()) {
      const auto& [point, direction] = *axis.value;
      read.Add("RotationAxis",
               std::vector{point.x, point.y, point.z, direction.x, direction.y, direction.z});
    }
  } else {
    // Senses and directions are shown for a pattern that is not circular; a circular one shows its
    // rotation axis in their place.
    read.Number("FirstSense", pattern.GetFirstSense());
    read.Number("SecondSense", pattern.GetSecondSense());
    read.Point("FirstDirection", CC5PatternAxes(reader).GetFirstDirection());
    read.Point("SecondDirection", CC5PatternAxes(reader).GetSecondDirection());
  }
  if (const auto kept = pattern.GetKeptInstances(); kept.IsDone())
    read.Add("KeptInstances", *kept.value);
  // An empty list of removed instances is left out, so the attribute appears just when something
  // was removed. The kept instances above are added even when their list is empty.
  if (const auto removed = pattern.GetRemovedInstances();
      removed.IsDone() && !removed.value->empty())
    read.Add("RemovedInstances", *removed.value);
  ReadPatternCore(CC5PatternCore(reader), read);
}

// The mirror plane is the one required reference, since the mirrored items and the body are each
// shown where they can be read.
void ReadMirror(const CC5Shape& reader, Collector& read) {
  const CC5Mirror mirror(reader);
  read.Reference("MirrorPlane", mirror.GetMirrorPlane(), kRequired);
  read.Shapes("MirroredItemCount", mirror.GetMirroredItemCount(), "MirroredItem",
              [&](std::size_t i) { return mirror.GetMirroredItem(i); });
  const Answer<MirroredBody> body = mirror.GetMirroredBody();
  // The lookup of the body can succeed without giving a reader, so both are tested. The reader is
  // wrapped in an answer again so that Reference names it like any other shape.
  if (body.IsDone() && body.value->reader)
    read.Reference("MirroredBody", Answer<CC5Shape>::Of(*body.value->reader));
  read.Number("IsActive", mirror.IsActive());
  read.Number("IsShown", mirror.IsShown());
  read.Parameters(mirror.GetParameters());
}

// The family covers several features, told apart by the reader's name. A name without a branch
// adds nothing and reports no problem.
void ReadDressUp(const CC5Shape& reader, Collector& read) {
  const std::string_view name = reader.GetReaderName();
  if (name == "Chamfer") {
    const CC5Chamfer chamfer(reader);
    // Read ahead of its place in the output because it fixes the unit of the second value: flag 0
    // means a second length in millimetres, flag 1 an angle in degrees. The default of 1 agrees
    // with GetAngleFlag, which gives 1 for a chamfer without a mode.
    const Answer<int> byAngle = chamfer.GetAngleFlag();
    read.Number("FirstLength", chamfer.GetFirstLength(), kMillimetre, kRequired);
    read.Number("SecondValue", chamfer.GetSecondValue(),
                byAngle.Or(1) != 0 ? kDegree : kMillimetre);
    read.Number("AngleFlag", byAngle);
    read.Number("Propagation", chamfer.GetPropagation());
    read.Number("RibbonCount", chamfer.GetRibbonCount());
  } else if (name == "EdgeFillet") {
    const CC5EdgeFillet fillet(reader);
    // For a fillet whose type is not the constant one, GetRadius gives the last radius of the set,
    // so this is a single number even when the radius varies along the edge. "FilletType" and
    // "Variation" tell the cases apart.
    read.Number("Radius", fillet.GetRadius(), kMillimetre, kRequired);
    read.Number("FilletType", fillet.GetFilletType());
    read.Number("Variation", fillet.GetVariation());
    read.Number("Propagation", fillet.GetPropagation());
    read.Number("RibbonCount", fillet.GetRibbonCount());
  } else if (name == "FaceFillet") {
    const CC5FaceFillet fillet(reader);
    read.Number("Radius", fillet.GetRadius(), kMillimetre, kRequired);
    read.Reference("Face1", fillet.GetFace1());
    read.Reference("Face2", fillet.GetFace2());
  } else if (name == "TritangentFillet") {
    // Has no radius to read; the three faces describe it, and a face that cannot be read is left
    // out without a problem.
    const CC5TritangentFillet fillet(reader);
    read.Reference("Face1", fillet.GetFace1());
    read.Reference("Face2", fillet.GetFace2());
    read.Reference("RemoveFace", fillet.GetRemoveFace());
  } else if (name == "Shell") {
    const CC5Shell shell(reader);
    // The inner offset is required and the outer one optional, so a shell without an outer offset
    // raises no problem.
    read.Number("InnerOffset", shell.GetInnerOffset(), kMillimetre, kRequired);
    read.Number("OuterOffset", shell.GetOuterOffset(), kMillimetre);
    read.Number("FaceCount", shell.GetFaceCount());
    read.Number("TangentPropagation", shell.GetTangentPropagation());
  } else if (name == "Thickness") {
    const CC5Thickness thickness(reader);
    read.Number("Thickness", thickness.GetThickness(), kMillimetre, kRequired);
    read.Number("FaceCount", thickness.GetFaceCount());
    read.Number("SkinCount", thickness.GetSkinCount());
  } else if (name == "Draft") {
    const CC5Draft draft(reader);
    // Angle and mode are those of side 1. The values of a second side are not listed;
    // "BothSidesType" is shown as stored.
    read.Number("Angle", draft.GetAngle(1), kDegree, kRequired);
    read.Number("Mode", draft.GetMode(1));
    read.Number("BothSidesType", draft.GetBothSidesType());
    read.Number("Propagation", draft.GetPropagation());
  }
}

// Nothing in a body is required, so this function reports no problems; what cannot be read is
// simply missing from the result.
void ReadBody(const CC5Shape& reader, Collector& read) {
  const CC5BodyReader body(reader);
  if (const auto features = body.GetFeatures(); features.IsDone())
    read.Add("FeatureCount", static_cast<int>(features.value->size()));
  read.Number("IsRootBody", body.IsRootBody());
  read.Number("ShowState", body.GetShowState());
  read.Number("ActiveShowState", body.GetActiveShowState());
  read.Number("Transparency", body.GetTransparency());
  read.Number("IsAnyFeatureActive", body.IsAnyFeatureActive());
  // Both the object and the entity behind it must be found before a result is named, so an object
  // that leads to no entity is not shown.
  if (const auto result = body.GetResultObject();
      result.IsDone() && body.GetResultEntity().IsDone()) {
    // A solid is named after the feature that made it.
    const CC5SpecObject* solid = *result.value;
    // A solid without a parent, or a result that is not a solid, is named after itself.
    const CC5SpecObject* maker = solid->IsOfType(spec_type::kSolid) ? solid->GetParent() : nullptr;
    read.Add("ResultEntity", (maker != nullptr ? maker : solid)->GetDisplayName());
  }
  if (const auto results = body.GetTechnologicalResults(); results.IsDone()) {
    std::vector<std::string> named;
    for (std::size_t i = 0; i < static_cast<std::size_t>(results.value->GetResultCount().Or(0));
         ++i)
      if (const Answer<CC5Shape> result = results.value->GetResult(i); result.IsDone())
        named.push_back(Collector::NameOf(*result.value));
    // Added even when no result could be named: an empty list says that the body has technological
    // results but none of them was read.
    read.Add("TechnologicalResults", named);
  }
}

// Serves sketches, axis systems and wireframe elements. All reads are optional, so an element
// whose geometry cannot be worked out adds nothing here.
void ReadGeometry(const CC5Shape& reader, Collector& read) {
  const std::string_view name = reader.GetReaderName();
  switch (reader.GetFamily()) {
    case FeatureFamily::kSketch:
      if (const auto axis = CC5Sketch(reader).GetAbsoluteAxis(); axis.IsDone()) {
        // Stored as nine numbers: the origin, then the horizontal and the vertical direction.
        const auto& [origin, h, v] = *axis.value;
        read.Add("AbsoluteAxis",
                 std::vector{origin.x, origin.y, origin.z, h.x, h.y, h.z, v.x, v.y, v.z});
      }
      break;
    case FeatureFamily::kAxisSystem: {
      const CC5AxisSystemReader axes(reader);
      read.Point("Origin", axes.GetOrigin());
      read.Point("XAxis", axes.GetXAxis());
      read.Point("YAxis", axes.GetYAxis());
      read.Point("ZAxis", axes.GetZAxis());
      break;
    }
    case FeatureFamily::kWireframe:
      // The name tests are independent ifs, but they compare one name with different texts, so at
      // most one of them applies. A wireframe element with another name adds nothing.
      if (name == "GSMPoint") read.Point("Coordinates", CC5GSMPoint(reader).GetCoordinates());
      if (name == "GSMLine") {
        read.Point("StartPoint", CC5GSMLine(reader).GetStartPoint());
        read.Point("EndPoint", CC5GSMLine(reader).GetEndPoint());
      }
      if (name == "GSMCircle") read.Point("Center", CC5GSMCircle(reader).GetCenter());
      if (name == "GSMDirection") read.Point("Vector", CC5GSMDirection(reader).GetVector());
      if (name == "GSMPlane") {
        read.Point("Position", CC5GSMPlane(reader).GetPosition());
        if (const auto axes = CC5GSMPlane(reader).GetPlaneAxes(); axes.IsDone()) {
          // The order differs from the sketch's axis above: the two directions come first and the
          // origin last, in places 7 to 9.
          const auto& [u, v, origin] = *axes.value;
          read.Add("PlaneAxes",
                   std::vector{u.x, u.y, u.z, v.x, v.y, v.z, origin.x, origin.y, origin.z});
        }
      }
      if (name == "GSMExtrude") {
        const CC5GSMExtrude extrude(reader);
        read.Reference("Profile", extrude.GetProfile());
        read.Number("Length1", extrude.GetLength1(), kMillimetre);
        read.Number("Length2", extrude.GetLength2(), kMillimetre);
      }
      if (name == "GSMLoft") {
        read.Number("SectionCount", CC5GSMLoft(reader).GetSectionCount());
        read.Number("GuideCount", CC5GSMLoft(reader).GetGuideCount());
      }
      if (name == "GSMMultiSel") read.Number("ItemCount", CC5GSMMultiSel(reader).GetItemCount());
      break;
    default:
      break;
  }
}

// Takes what ReadFeatureAttributes does not send elsewhere. A family without a case here keeps
// just the attributes that were added before the dispatch.
void ReadOperation(const CC5Shape& reader, Collector& read) {
  const std::string_view name = reader.GetReaderName();
  switch (reader.GetFamily()) {
    case FeatureFamily::kBoolean:
      if (name == "SolidCombine") {
        const CC5SolidCombine combine(reader);
        read.Reference("FirstComponentProfile", combine.GetFirstComponentProfile());
        read.Reference("SecondComponentProfile", combine.GetSecondComponentProfile());
      } else {
        // Any boolean feature not named "SolidCombine" is read as an operation between an operand
        // body and an input body.
        const CC5BooleanOperation operation(reader);
        read.Reference("OperandBody", operation.GetOperandBody());
        read.Reference("InputBody", operation.GetInputBody());
        read.Number("Activity", operation.GetActivity());
      }
      break;
    case FeatureFamily::kSurfaceOperation:
      if (name == "CloseSurface") {
        read.Reference("CloseElement", CC5CloseSurface(reader).GetCloseElement());
        read.Number("CloseTolerance", CC5CloseSurface(reader).GetCloseTolerance(), kMillimetre);
      } else if (name == "ThickSurface") {
        const CC5ThickSurface thick(reader);
        read.Number("TopOffset", thick.GetTopOffset(), kMillimetre);
        read.Number("BottomOffset", thick.GetBottomOffset(), kMillimetre);
        read.Reference("Surface", thick.GetSurface());
      } else {
        // The branch for the remaining names of the family: what is neither "CloseSurface" nor
        // "ThickSurface" is read as a split. A new surface operation needs a branch before this
        // one.
        const CC5SuSplit split(reader);
        read.Reference("SplitElement", split.GetSplitElement());
        read.Number("SplitType", split.GetSplitType());
        // The map is built just to show how many entries it has; its contents are not kept.
        if (const auto faces = split.BuildResultFaceMap(); faces.IsDone())
          read.Add("ResultFaceMap", static_cast<int>(faces.value->size()));
      }
      if (name == "ThickSurface")
        read.Number("OffsetSense", CC5ThickSurface(reader).GetOffsetSense());
      break;
    case FeatureFamily::kUserFeature:
      read.Text("UdfType", CC5UdfFeature(reader).GetUdfType());
      read.Number("ComponentCount", CC5UdfFeature(reader).GetComponentCount());
      // One answer holds both the axis numbers and the direction, so the two attributes appear
      // together or not at all.
      if (const auto axis = CC5UdfFeature(reader).GetInsertionAxis(); axis.IsDone()) {
        const auto& [x, y, z] = axis.value->direction;
        read.Add("InsertionAxis", std::vector(axis.value->axis.begin(), axis.value->axis.end()));
        read.Add("InsertionDirection", std::vector{x, y, z});
      }
      read.Point("InsertionPoint", CC5UdfFeature(reader).GetInsertionPoint());
      break;
    case FeatureFamily::kTransformation:
      // Read for each transformation by the common class; the name then picks the one value that
      // belongs to a rotation, a scaling or a translation. The ratio has no unit.
      read.Reference("ElementToTransform", CC5Transformation(reader).GetElementToTransform());
      if (name == "GSMRotate") read.Number("Angle", CC5Rotate(reader).GetAngle(), kDegree);
      if (name == "GSMScaling") read.Number("Ratio", CC5Scaling(reader).GetRatio());
      if (name == "GSMTranslate")
        read.Number("Distance", CC5Translate(reader).GetDistance(), kMillimetre);
      break;
    default:
      break;
  }
}

}  // namespace

// A linear search that gives the first entry of the name, or null. The pointer leads into the
// vector of values, so adding another value may make it invalid.
const FeatureAttribute* FeatureAttributes::Find(std::string_view name) const {
  const auto found = std::ranges::find(values, name, &FeatureAttribute::name);
  return found != values.end() ? &*found : nullptr;
}

// Code 0 gives "Dimension" and code 3 gives "Type 3", so an unfamiliar code remains visible in the
// output.
std::string LimitTypeName(int type) {
  // Only a dimensioned limit is told apart by what real documents hold with it; the other codes
  // are shown as stored.
  return type == 0 ? std::string("Dimension") : fmt::format("Type {}", type);
}

// The entry point: chooses one function by the reader's family and returns what it gathered. A
// value that cannot be read does not stop the rest; required ones leave a line in the problems,
// and the caller should look at both lists.
FeatureAttributes ReadFeatureAttributes(const CC5Shape& reader) {
  FeatureAttributes attributes;
  Collector read(reader, attributes);
  // This must come before the dispatch, because ReadHole and ReadThread ask whether the count is
  // already there. With no result faces nothing is added, not even a 0, which leaves the place to
  // their own count.
  if (const std::size_t faces = reader.GetResultFaces().size(); faces > 0)
    read.Add("ResultFaceCount", static_cast<int>(faces));
  switch (reader.GetFamily()) {
    case FeatureFamily::kPrism:
      ReadPrism(reader, read);
      break;
    case FeatureFamily::kMultiPrism:
      ReadMultiPrism(reader, read);
      break;
    case FeatureFamily::kRevolution:
      ReadRevolution(reader, read);
      break;
    case FeatureFamily::kSweep:
      ReadSweep(reader, read);
      break;
    case FeatureFamily::kStiffener:
      ReadStiffener(reader, read);
      break;
    case FeatureFamily::kHole:
      ReadHole(reader, read);
      break;
    case FeatureFamily::kThread:
      ReadThread(reader, read);
      break;
    case FeatureFamily::kPattern:
      ReadPattern(reader, read);
      break;
    case FeatureFamily::kMirror:
      ReadMirror(reader, read);
      break;
    case FeatureFamily::kDressUp:
      ReadDressUp(reader, read);
      break;
    case FeatureFamily::kBody:
      ReadBody(reader, read);
      break;
    // These three families share one function, which switches on the family again to tell them
    // apart.
    case FeatureFamily::kSketch:
    case FeatureFamily::kAxisSystem:
    case FeatureFamily::kWireframe:
      ReadGeometry(reader, read);
      break;
    default:
      ReadOperation(reader, read);
      break;
  }
  return attributes;
}

}  // namespace quilmora::v5
