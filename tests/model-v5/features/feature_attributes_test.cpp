// feature_attributes_test.cpp: what each reader of a sketch-based feature, hole, thread, pattern
// and mirror reads, on one tree built in memory and checked through a table of cases.
#include "model-v5/features/feature_attributes.h"

#include <gtest/gtest.h>

#include "feature_tree.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/features/swept_readers.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;

// The catalog half of the types that the table's design features are added with; the index half
// stands beside it at each call, as in {kDesign, 36} for the shaft.
constexpr int kDesign = catalog::kPartDesign;
constexpr SpecType kLine{catalog::kHybridShape, 17}, kPlane{catalog::kHybridShape, 40},
    kPoint2d{catalog::kWireframe2d, 12};

// What one attribute must read: a number, the element that it names, or the lengths of limits.
using Expected = std::variant<int, double, Ref, std::string, std::vector<double>, std::vector<int>,
                              std::vector<std::string>>;

// An object's place in the tree and the attribute that refers to it are two separate things here:
// Add gives the parent, and a Set on the owner makes the link. The helpers below do both and
// return the object that a case will want to name.
class FeatureAttributesTest : public FeatureTreeTest {
 protected:
  // Without a parent the object goes into the part body, as the features themselves do; whatever
  // belongs to one feature must name it as owner.
  Ref Add(SpecType type, std::string name, Ref parent = kPartBody) {
    return tree_.Add(type, std::move(name), parent);
  }
  // A profile object under `attribute` that holds a sketch.
  Ref Profiled(Ref owner, std::string attribute) {
    // The chain runs from the owner's attribute to the profile and through ProfileList to the
    // sketch. Both objects are children of the owner, so their nesting alone does not say that the
    // profile holds the sketch.
    const Ref profile = Add(kProfile, "Profile", owner);
    const Ref sketch = Add(spec_type::kSketch, "Sketch", owner);
    tree_.Set(profile, "ProfileList", Refs{sketch});
    tree_.Set(owner, std::move(attribute), Refs{profile});
    return sketch;
  }
  // A sketch whose plane is that of x and y.
  Ref FlatSketch(Ref owner) {
    const Ref sketch = Profiled(owner, "Profile");
    const Ref axes = Add({catalog::kWireframe2d, 11}, "AbsoluteAxis", sketch);
    // The first two triples are the x and y directions, whose cross product (1,0,0) x (0,1,0) is
    // (0,0,1). The pocket below expects that normal as it is, and the pad expects it turned to
    // (0,0,-1).
    tree_.Set(axes, "DataBloc", std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 0});
    tree_.Set(sketch, "AbsoluteAxis", Refs{axes});
    return sketch;
  }
  // The object is named FirstLimit whichever attribute will hold it, so a start limit and an end
  // limit differ just by the attribute on the owner. Type 0 is the code that reads as "Dimension".
  // The length is stored for other types too.
  Ref Limit(Ref owner, std::string attribute, int type, double length) {
    const Ref limit = Add(kLimit, "FirstLimit", owner);
    Literal(limit, "Type", kPrismLimitType, type);
    Literal(limit, "Length", kLength, length);
    tree_.Set(owner, std::move(attribute), Refs{limit});
    return limit;
  }
};

TEST_F(FeatureAttributesTest, EachReaderReadsWhatItsOperationsName) {
  const Ref line = Add(kLine, "Line");
  const Ref plane = Add(kPlane, "Plane");

  // StartAngle is left out on purpose: its case expects 0.0 and no problem, while the EndAngle is
  // stored.
  const Ref shaft = Add({kDesign, 36}, "Shaft");
  Literal(shaft, "EndAngle", kAngle, 270.0);
  const Ref shaftSketch = Profiled(shaft, "Profile");
  // The line is reached in two steps, from Axis to the axis object and on through its _FtrList.
  // The slot's and the pocket's axis objects name their line under Direction instead, so both ways
  // of storing it are covered.
  const Ref shaftAxis = Add(kAxis1, "Axis", shaft);
  tree_.Set(shaftAxis, "_FtrList", Refs{line});
  tree_.Set(shaft, "Axis", Refs{shaftAxis});
  tree_.Set(shaft, "Thin", 1);
  tree_.Set(shaft, "NeutralFiber", -1);
  Literal(shaft, "ThickThin1", kLength, 1.5);

  // Profile and centre curve share one _FtrList and have no attribute of their own on the rib.
  // From there ProfileSketch is found through ProfileList and CenterCurve through Item.
  // ProfileControl is not stored on the rib or the slot: the rib reads 1, and the slot, which has
  // a pulling direction, reads 2.
  const Ref rib = Add({kDesign, 43}, "Rib");
  const Ref ribProfile = Add(kProfile, "Profile", rib);
  const Ref ribSketch = Add(spec_type::kSketch, "Sketch", rib);
  tree_.Set(ribProfile, "ProfileList", Refs{ribSketch});
  const Ref centre = Add(kCenterCurve, "CenterCurve", rib);
  const Ref centreSketch = Add(spec_type::kSketch, "Sketch", rib);
  tree_.Set(centre, "Item", Refs{centreSketch});
  tree_.Set(rib, "_FtrList", Refs{ribProfile, centre});
  tree_.Set(rib, "MoveProfileToPath", 1);
  tree_.Set(rib, "TwistReduction", 0);

  const Ref slot = Add({kDesign, 44}, "Slot");
  const Ref pulling = Add(kAxis1, "Direction", slot);
  tree_.Set(pulling, "Direction", Refs{line});
  tree_.Set(slot, "Direction", Refs{pulling});
  // An empty list has to count as no support at all, since SupportElement is expected to fall back
  // to the line of the pulling direction.
  tree_.Set(slot, "Support", Refs{});
  // EndsFlag is not stored under that name. Its case expects 1 from a slot whose two ends both
  // have limits of type 2.
  for (const char* end : {"EndLimit", "StartLimit"}) Limit(slot, end, 2, 0.0);
  tree_.Set(slot, "SweepTolerance", 0.1);
  // A helix, which no reader reads, as the centre curve.
  const Ref slotCentre = Add(kCenterCurve, "CenterCurve", slot);
  // The case spells out "Helix.1" as text, because an expected Ref gets its name through a reader
  // and a helix has none. The name must still come out, without a problem being reported.
  tree_.Set(slotCentre, "Item", Refs{Add({catalog::kHybridShape, 60}, "Helix")});
  tree_.Set(slot, "_FtrList", Refs{slotCentre});

  const Ref stiffener = Add({kDesign, 41}, "Stiffener");
  // Stored names and read names differ: ThicknessValue reads as Thickness, and Sym as Symmetric.
  // The table uses the names that are read.
  Literal(stiffener, "ThicknessValue", kLength, 4.0);
  tree_.Set(stiffener, "Sym", 1);
  tree_.Set(stiffener, "StiffenerMode", 0);
  tree_.Set(stiffener, "ThicknessDirection", 1);
  Literal(stiffener, "ThicknessTop", kLength, 3.0);
  const Ref stiffenerProfile = Add(kProfile, "Profile", stiffener);
  const Ref stiffenerSketch = Add(spec_type::kSketch, "Sketch", stiffener);
  tree_.Set(stiffenerProfile, "ProfileList", Refs{stiffenerSketch});
  tree_.Set(stiffener, "_FtrList", Refs{stiffenerProfile});

  const Ref multiPad = Add({kDesign, 69}, "MultiPad");
  Refs domains;
  // Each domain has an end limit of its own, and the feature has none. The order of DomainList is
  // the order of the expected lengths, 10 and then 20.
  for (const double length : {10.0, 20.0}) {
    const Ref domain = Add({kDesign, 5}, "Domain", multiPad);
    Limit(domain, "EndLimit", 0, length);
    domains.push_back(domain);
  }
  tree_.Set(multiPad, "DomainList", domains);

  const Ref pad = Add(spec_type::kPad, "Pad");
  Limit(pad, "EndLimit", 0, 20.0);
  Limit(pad, "StartLimit", 0, 5.0);
  const Ref padSketch = FlatSketch(pad);

  // A symmetric thin pocket along a line, not reversed.
  const Ref pocket = Add(spec_type::kPocket, "Pocket");
  Limit(pocket, "EndLimit", 3, 8.0);
  FlatSketch(pocket);
  const Ref along = Add(kAxis1, "Direction", pocket);
  // The line has no coordinates in this tree, so the expected vector (0,0,1) is the normal of the
  // flat sketch, while DirectionElement names the line. The stored Rev of 0 is what sets this
  // apart from the pad, which has no flag and reads its normal turned.
  tree_.Set(along, "Direction", Refs{line});
  tree_.Set(along, "Rev", 0);
  tree_.Set(pocket, "Direction", Refs{along});
  const Ref symmetry = Add(kRelationSymmetric, "SymRel", pocket);
  // The flag lies two steps away, in a literal under Components of the relation that SymRel names.
  Literal(symmetry, "Components", kBoolean, 2);
  tree_.Set(pocket, "SymRel", Refs{symmetry});
  tree_.Set(pocket, "Thin", 1);
  Literal(pocket, "ThickThin1", kLength, 2.0);

  // A pad whose direction is an element itself, not an axis object around one.
  const Ref padOnLine = Add(spec_type::kPad, "Pad");
  Limit(padOnLine, "EndLimit", 0, 6.0);
  // With no axis object between, the case asks for DirectionObject, where the pocket's case asks
  // for DirectionElement.
  tree_.Set(padOnLine, "Direction", Refs{line});

  const Ref groove = Add({kDesign, 37}, "Groove");
  // The two angles differ so that a reader which mixed them up would fail; the shaft, with one
  // angle stored, could not show that for a start angle.
  Literal(groove, "EndAngle", kAngle, 90.0);
  Literal(groove, "StartAngle", kAngle, 30.0);

  const Ref multiPocket = Add({kDesign, 70}, "MultiPocket");
  const Ref pocketDomain = Add({kDesign, 5}, "Domain", multiPocket);
  Limit(pocketDomain, "EndLimit", 0, 4.0);
  Limit(pocketDomain, "StartLimit", 0, 1.0);
  tree_.Set(multiPocket, "DomainList", Refs{pocketDomain});
  // This sketch is put into Profile directly, without a profile object around it, and lies in the
  // part body rather than under the feature. The limits still come from the domain.
  const Ref multiSketch = Add(spec_type::kSketch, "Sketch");
  tree_.Set(multiPocket, "Profile", Refs{multiSketch});

  // A threaded counterbored hole of the design model, whose bottom is a drilled point.
  const Ref hole = Add(spec_type::kHole, "Hole");
  // The table asks the bore, not the hole, and its answers come from both objects. The bore's own
  // Diameter of 11.0 reads as CounterDiameter and its Depth as CounterDepth, while Diameter reads
  // 6.6 from the hole that holds it. Keep the two diameters different, or a mix-up would pass.
  const Ref bore = Add(kHoleCounterBored, "Bore", hole);
  Literal(bore, "Diameter", kLength, 11.0);
  Literal(bore, "Depth", kLength, 6.4);
  tree_.Set(hole, "TypeObject", Refs{bore});
  Literal(hole, "Diameter", kLength, 6.6);
  // One limit object carries the whole bottom: Length and BottomAngle read as BottomLimitLength
  // and BottomLimitAngle, Type as LimitType, and the plane in Init as LimitElement. The hole
  // refers to it twice, from _FtrList and from StartLimit.
  const Ref bottom = Add(kHoleLimit, "HoleLimit", hole);
  Literal(bottom, "Length", kLength, 12.0);
  Literal(bottom, "BottomAngle", kAngle, 118.0);
  tree_.Set(hole, "_FtrList", Refs{bottom});
  // Its bottom lies 2 mm off a plane.
  Literal(bottom, "Type", kHoleLimitType, 3);
  Literal(bottom, "OffsetFromSurface", kLength, 2.0);
  tree_.Set(bottom, "Init", Refs{plane});
  Literal(hole, "ThreadDepth", kLength, 9.0);
  tree_.Set(hole, "StartLimit", Refs{bottom});
  tree_.Set(hole, "BottomType", 1);
  tree_.Set(hole, "AnchorType", 0);
  // The hole is threaded but stores neither a sense nor a standard table, and the cases expect 0
  // and "No Standard" for these. Pas reads as ThreadPitch and DiameterThread as ThreadDiameter.
  tree_.Set(hole, "ThreadType", 1);
  Literal(hole, "Pas", kLength, 1.25);
  Literal(hole, "DiameterThread", kLength, 6.0);

  const Ref sunkHole = Add(spec_type::kHole, "Hole");
  // As with the bore, the cases ask the child object: its Angle reads as CounterAngle and its Mode
  // as CounterMode.
  const Ref sink = Add(kHoleCounterSunk, "Sink", sunkHole);
  Literal(sink, "Diameter", kLength, 12.0);
  Literal(sink, "Angle", kAngle, 90.0);
  tree_.Set(sink, "Mode", -1);
  tree_.Set(sunkHole, "TypeObject", Refs{sink});
  Literal(sunkHole, "Diameter", kLength, 6.0);

  // A tapered hole of the technological results, which keeps its values as attributes.
  const Ref techno = Add(kTechnoHole, "CATTRHole");
  tree_.Set(techno, "HoleType", 1);
  tree_.Set(techno, "Diameter", 8.0);
  tree_.Set(techno, "Angle", 5.0);
  tree_.Set(techno, "IsThreaded", 0);
  // Five of twelve components are stored, to show the order in PositionAndAxes: origin, then Z, X
  // and Y. So Ox and Oz give 5 and 2 at places 0 and 2, Z3 gives the 1 at place 5, X1 the one at
  // place 6 and Y2 the one at place 10. The rest are filled with -1.
  for (const auto& [name, value] : {std::pair{"TechnoResultOx", 5.0},
                                    {"TechnoResultOz", 2.0},
                                    {"TechnoResultZ3", 1.0},
                                    {"TechnoResultX1", 1.0},
                                    {"TechnoResultY2", 1.0}})
    tree_.Set(techno, name, value);
  tree_.Set(techno, "TechnoResultFaces", std::vector<int>{31, 32, 33});

  // A counterbored technological result with a drilled bottom, toleranced.
  const Ref technoBore = Add(kTechnoHole, "CATTRHole");
  for (const auto& [name, value] : {std::pair{"Diameter", 9.0},
                                    {"DiameterUpTol", 0.1},
                                    {"CounterDiameter", 15.0},
                                    {"CounterDepth", 8.0},
                                    {"BottomLimitLength", 20.0},
                                    {"BottomLimitAngle", 118.0}})
    tree_.Set(technoBore, name, value);
  // These values are whole numbers and need a loop apart from the one above, because all pairs of
  // one braced list have the same type. Put among the lengths, they would be stored as doubles.
  for (const auto& [name, value] :
       {std::pair{"HoleType", 2}, {"BottomLimitType", 1}, {"AnchorType", 1}, {"IsThreaded", 0}})
    tree_.Set(technoBore, name, value);

  // The design thread keeps its lengths in literals, the technological one below keeps them as
  // plain attributes. SensThread, TypeThread and DirectionThread read as ThreadSense, ThreadType
  // and DirectionFlag.
  const Ref thread = Add({kDesign, 63}, "Thread");
  Literal(thread, "Diameter", kLength, 6.0);
  Literal(thread, "Pitch", kLength, 1.0);
  Literal(thread, "Depth", kLength, 10.0);
  Literal(thread, "SupportDiameter", kLength, 5.0);
  tree_.Set(thread, "SensThread", 1);
  tree_.Set(thread, "TypeThread", 0);
  tree_.Set(thread, "DirectionThread", 1);
  const Ref technoThread = Add(kTechnoThread, "CATTRThread");
  tree_.Set(technoThread, "Diameter", 8.0);
  tree_.Set(technoThread, "Pitch", 1.25);
  // One component of the direction and one of the origin are stored, and the cases expect (0,0,-1)
  // and (0,4,0). Components that are not stored read 0 here, unlike in the hole's PositionAndAxes,
  // where they read -1.
  tree_.Set(technoThread, "TechnoResultZ3", -1.0);
  tree_.Set(technoThread, "TechnoResultOy", 4.0);
  tree_.Set(technoThread, "ThreadDescription", std::string("M8x1.25"));
  // A design thread of a standard table describes itself by a text literal.
  tree_.Set(thread, "StandardTable", Refs{Add({catalog::kLiterals, 3}, "Metric Thin Pitch")});
  tree_.Set(
      thread, "ThreadDescription",
      Refs{tree_.AddLiteral(spec_type::kString, "ThreadDescription", thread, std::string("M6x1"))});

  // AngularNumber reads as AngularCount and AxialSens as AxialReverse. SimpleGeom is turned round
  // on reading, so the 0 stored here comes out as a ComplexGeometry of 1.
  const Ref circular = Add({kDesign, 12}, "CircPattern");
  Literal(circular, "AngularNumber", kInteger, 6);
  Literal(circular, "AngularStep", kAngle, 60.0);
  Literal(circular, "RadialNumber", kInteger, 1);
  tree_.Set(circular, "AxialSens", 0);
  tree_.Set(circular, "Item", Refs{pad});
  Literal(circular, "AngleXY", kAngle, 15.0);
  tree_.Set(circular, "DesignIntent", 1);
  tree_.Set(circular, "SimpleGeom", 0);
  const Ref centrePoint = Add({catalog::kHybridShape, 10}, "Point");
  tree_.Set(circular, "OriginPoint", Refs{centrePoint});

  const Ref rectangular = Add({kDesign, 34}, "RectPattern");
  tree_.Set(rectangular, "Line1", Refs{line});
  Literal(rectangular, "Nb1", kInteger, 4);
  Literal(rectangular, "Step1", kLength, 20.0);
  Literal(rectangular, "Nu", kInteger, 1);
  // Of the three instances beside the patterned item, the second was removed.
  const Ref site = Add({kDesign, 52}, "Site", rectangular);
  // The first two numbers equal the counts 4 and 1 set above. One entry follows for each of the
  // three other instances: 2, 0, 2. The middle one is the removed instance, and since instances
  // count from 1, the kept ones are 1 and 3 and the removed one is 2.
  tree_.Set(site, "Posj", std::vector<int>{4, 1, 2, 0, 2});
  tree_.Set(rectangular, "Site", Refs{site});
  tree_.Set(rectangular, "Sens1", 1);
  // The generated tools sit in an object of their own, whose _FtrList gives ToolCount and the
  // names in Tool. The circular pattern has no such object and reads HasTools as 0.
  const Ref tools = Add({kDesign, 58}, "GenerTool", rectangular);
  tree_.Set(tools, "_FtrList", Refs{pocket});
  tree_.Set(rectangular, "GenerTool", Refs{tools});
  // This belongs to the circular pattern further up. The order of the Set calls does not matter
  // here, since readers are created after the whole tree is filled.
  tree_.Set(circular, "InstanceRotation", 1);

  const Ref user = Add({kDesign, 55}, "UserPattern");
  // CopyCount is expected to be 8, the value of this literal, although the site below stores three
  // positions.
  Literal(user, "NbCopy", kInteger, 8);
  // Of three stored positions the second is not kept.
  const Ref userSite = Add({kDesign, 52}, "Site", user);
  tree_.Set(userSite, "Posj", std::vector<int>{1, 3, -1, 1, 2});
  tree_.Set(user, "Site", Refs{userSite});
  const Ref positions = Add(spec_type::kSketch, "Sketch");
  // The list names the point and not its sketch. PositionSketch is expected to be the sketch under
  // which that point was added.
  tree_.Set(user, "ListSpec", Refs{Add(kPoint2d, "Point", positions)});

  const Ref mirror = Add({kDesign, 30}, "Mirror");
  tree_.Set(mirror, "SymPlane", Refs{plane});
  tree_.Set(mirror, "ListSpec", Refs{pad, padSketch});
  const Ref bodyMirror = Add({kDesign, 30}, "Mirror");
  tree_.Set(bodyMirror, "SymPlane", Refs{plane});
  tree_.Set(bodyMirror, "ResultIN", Refs{shaft});
  // The attribute is present but has no value. The reader must take that as an empty list, because
  // the loop below accepts no problem from any feature of the table.
  tree_.Set(bodyMirror, "ListSpec", std::monostate{});  // Lists no features.

  // No Set call lists the line and the plane. Being added under the set is enough for a
  // FeatureCount of 2.
  const Ref set = Add({catalog::kMechanical, 77}, "Open_body");
  Add(kLine, "Line", set);
  Add(kPlane, "Plane", set);

  // The C++ type of an expected value chooses the comparison, so it must match the type that the
  // reader gives. Written as 0 instead of 0.0, the shaft's StartAngle would be looked up as an
  // int, and std::get would throw on the stored double.
  const struct {
    Ref feature;
    std::string_view attribute;
    Expected expected;
  } cases[] = {
      {shaft, "EndAngle", 270.0},
      {shaft, "StartAngle", 0.0},  // Not stored.
      {shaft, "Sketch", shaftSketch},
      {shaft, "AxisElement", line},
      {shaft, "ThinThickness1", 1.5},
      {shaft, "NeutralFiber", 0},  // A stored -1 reads as 0.
      {rib, "ProfileSketch", ribSketch},
      {rib, "CenterCurve", centreSketch},
      {rib, "SweepTolerance", 0.0},  // A rib without tolerance reads 0.
      {rib, "ProfileControl", 1},
      {rib, "MoveProfileToPath", 1},
      {rib, "TwistReduction", 0},
      {slot, "SupportElement", line},  // From its pulling direction.
      {slot, "PullingDirectionElement", line},
      {slot, "ProfileControl", 2},
      {slot, "EndsFlag", 1},
      {slot, "SweepTolerance", 0.1},
      {slot, "CenterCurve", std::string("Helix.1")},
      {stiffener, "Thickness", 4.0},
      {stiffener, "Symmetric", 1},
      {stiffener, "StiffenerMode", 0},
      {stiffener, "ThicknessDirection", 1},
      {stiffener, "ThicknessTop", 3.0},
      {stiffener, "ProfileSketch", stiffenerSketch},
      {multiPad, "DomainCount", 2},
      {multiPad, "EndLimit", std::vector{10.0, 20.0}},
      {pad, "EndLimit", std::vector{20.0}},
      {pad, "StartLimit", std::vector{5.0}},
      {pad, "Sketch", padSketch},
      // The sketch's normal, turned since the pad gives no reverse flag.
      {pad, "DirectionVector", std::vector<double>{0, 0, -1}},
      {pocket, "DirectionVector", std::vector<double>{0, 0, 1}},
      {pocket, "ReverseFlag", 0},
      {pocket, "DirectionElement", line},
      {pocket, "SymmetricFlag", 1},  // A V5 boolean of 2 is true.
      {pocket, "EndLimit", std::vector{8.0}},
      {pocket, "Thin", 1},
      {pocket, "ThinThickness1", 2.0},
      {padOnLine, "DirectionObject", line},
      {groove, "EndAngle", 90.0},
      {groove, "StartAngle", 30.0},
      {multiPocket, "Profile", multiSketch},
      {multiPocket, "EndLimit", std::vector{4.0}},
      {multiPocket, "StartLimit", std::vector{1.0}},
      {bore, "Diameter", 6.6},
      {bore, "BottomLimitLength", 12.0},
      {bore, "BottomLimitAngle", 118.0},
      {bore, "AnchorType", 0},
      {bore, "CounterDiameter", 11.0},
      {bore, "CounterDepth", 6.4},
      {bore, "ThreadPitch", 1.25},
      {bore, "ThreadDiameter", 6.0},
      {bore, "IsActive", 1},
      {bore, "LimitType", 3},
      {bore, "OffsetFromSurface", 2.0},
      {bore, "LimitElement", plane},
      {bore, "ThreadDepth", 9.0},
      {bore, "ThreadSense", 0},  // Not stored.
      {bore, "StandardTableName", std::string("No Standard")},
      {bore, "IsShown", 1},  // Without the part's data nothing hides it.
      {sink, "CounterAngle", 90.0},
      {sink, "CounterMode", 0},  // A negative mode reads 0.
      {techno, "Diameter", 8.0},
      {techno, "TaperAngle", 5.0},
      {techno, "ResultFaceCount", 3},
      {technoBore, "Diameter", 9.0},
      {technoBore, "DiameterUpTol", 0.1},
      {technoBore, "CounterDiameter", 15.0},
      {technoBore, "CounterDepth", 8.0},
      {technoBore, "BottomLimitLength", 20.0},
      {technoBore, "BottomLimitType", 1},
      {technoBore, "BottomLimitAngle", 118.0},
      {technoBore, "AnchorType", 1},
      {technoBore, "HoleKind", 123},
      {technoBore, "IsActive", 1},
      {technoBore, "IsShown", 1},
      // Each value that is not stored reads -1.
      {techno, "PositionAndAxes", std::vector<double>{5, -1, 2, -1, -1, 1, 1, -1, -1, -1, 1, -1}},
      {thread, "Diameter", 6.0},
      {thread, "Pitch", 1.0},
      {thread, "ThreadType", 0},
      {thread, "DirectionFlag", 1},
      {thread, "Depth", 10.0},
      {thread, "SupportDiameter", 5.0},
      {thread, "ThreadSense", 1},
      {technoThread, "Pitch", 1.25},
      {technoThread, "Direction", std::vector<double>{0, 0, -1}},
      {technoThread, "Origin", std::vector<double>{0, 4, 0}},
      {technoThread, "ThreadDescription", std::string("M8x1.25")},
      {thread, "ThreadDescription", std::string("M6x1")},
      {circular, "AngularCount", 6},
      {circular, "AngularStep", 60.0},
      {circular, "RadialCount", 1},
      {circular, "AxialReverse", 0},
      {circular, "ItemCount", 1},
      {circular, "HasTools", 0},  // Without generated tools.
      {circular, "IsActive", 1},
      {circular, "IsShown", 0},  // Without the part's data.
      {rectangular, "FirstCount", 4},
      {rectangular, "FirstStep", 20.0},
      {rectangular, "SecondCount", 1},  // Without a second direction.
      {rectangular, "FirstPosition", 1},
      {rectangular, "KeptInstances", std::vector{1, 3}},
      {rectangular, "RemovedInstances", std::vector{2}},
      {circular, "InstanceRotation", 1},
      {circular, "AngleXY", 15.0},
      {circular, "DesignIntent", 1},
      {circular, "ComplexGeometry", 1},  // Its geometry is not simple.
      {circular, "Origin", centrePoint},
      {circular, "Item", std::vector<std::string>{"Pad.1"}},
      {rectangular, "FirstSense", 1},
      {rectangular, "ToolCount", 1},
      {rectangular, "Tool", std::vector<std::string>{"Pocket.1"}},
      {bodyMirror, "MirroredBody", shaft},
      {user, "CopyCount", 8},
      {user, "PositionSketch", positions},
      {user, "KeptInstances", std::vector{1, 3}},
      {mirror, "IsActive", 1},
      {mirror, "MirrorPlane", plane},
      {mirror, "MirroredItemCount", 1},  // Without the pad's sketch.
      {mirror, "MirroredItem", std::vector<std::string>{"Pad.1"}},
      {set, "FeatureCount", 2},
      {set, "IsAnyFeatureActive", 1},
  };
  for (const auto& [feature, attribute, expected] : cases) {
    // Names the feature and the attribute in each failure message, as the checks below are shared
    // by all rows.
    SCOPED_TRACE(testing::Message() << Node(feature)->GetName() << " " << attribute);
    const std::optional<CC5Shape> reader = Create(feature);
    // A row without a reader, or without the attribute, ends the whole test here, because the
    // lines after it dereference the result. Rows further down are then not checked.
    ASSERT_TRUE(reader);
    const FeatureAttributes read = ReadFeatureAttributes(*reader);
    // Calling front() on an empty list would be undefined, but the text after the macro is
    // evaluated just when the check has failed, and then there is a problem to show.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    const FeatureAttribute* found = read.Find(attribute);
    ASSERT_NE(found, nullptr);
    if (const auto* number = std::get_if<int>(&expected)) {
      EXPECT_EQ(std::get<int>(found->value), *number);
    } else if (const auto* real = std::get_if<double>(&expected)) {
      EXPECT_DOUBLE_EQ(std::get<double>(found->value), *real);
    } else if (const auto* element = std::get_if<Ref>(&expected)) {
      // Readers give a referenced element by its display name, so the expected Ref is turned into
      // a name in the same way. An element without a name becomes "?", which then shows up in the
      // comparison.
      EXPECT_EQ(std::get<std::string>(found->value), Reader(*element).GetDisplayName().Or("?"));
    } else if (const auto* text = std::get_if<std::string>(&expected)) {
      EXPECT_EQ(std::get<std::string>(found->value), *text);
    } else if (const auto* names = std::get_if<std::vector<std::string>>(&expected)) {
      EXPECT_EQ(std::get<std::vector<std::string>>(found->value), *names);
    } else if (const auto* positions = std::get_if<std::vector<int>>(&expected)) {
      // Instance numbers are compared in order, so {1, 3} and {3, 1} differ.
      EXPECT_EQ(std::get<std::vector<int>>(found->value), *positions);
    } else if (const auto* numbers = std::get_if<std::vector<double>>(&found->value)) {
      // An expected list of doubles stands for two kinds of value. This branch looks at what was
      // read: plain numbers, as in DirectionVector, are compared directly, and limits go on to the
      // last branch.
      EXPECT_EQ(*numbers, std::get<std::vector<double>>(expected));
    } else {
      std::vector<double> lengths;
      // A feature with one limit may give it alone or as a list, and both are brought to a list of
      // lengths. A limit without a length adds -1.0, so it appears as a difference instead of
      // dropping out. A value of any other kind leaves the list empty and fails the comparison.
      if (const auto* one = std::get_if<LimitAttribute>(&found->value))
        lengths.push_back(one->length.value_or(-1.0));
      for (const LimitAttribute& each :
           std::get_if<std::vector<LimitAttribute>>(&found->value) != nullptr
               ? std::get<std::vector<LimitAttribute>>(found->value)
               : std::vector<LimitAttribute>{}) {
        // The type is checked for limits that come in a list. A limit given alone is compared by
        // its length and nothing else.
        EXPECT_EQ(each.type, "Dimension");
        lengths.push_back(each.length.value_or(-1.0));
      }
      EXPECT_EQ(lengths, std::get<std::vector<double>>(expected));
    }
  }
}

// A design hole or a pattern lists the literals of its values as its knowledge parameters.
TEST_F(FeatureAttributesTest, AHoleOrAPatternGivesItsKnowledgeParameters) {
  const Ref hole = Add(spec_type::kHole, "Hole");
  // A literal joins the list of the object that holds it.
  Literal(hole, "Diameter", kLength, 6.6);
  // Neither this object nor the plain Type attribute is a literal, so they must not appear beside
  // Diameter in the one expected parameter.
  Add(kHoleLimit, "HoleLimit", hole);
  tree_.Set(hole, "Type", 0);
  // A technological result keeps its parameters in a set of its own.
  const Ref techno = Add(kTechnoHole, "CATTRHole");
  tree_.Set(techno, "HoleType", 0);
  const Ref set = Add({catalog::kTechnoResult, 5}, "ParameterSet", techno);
  const Ref depth = tree_.AddLiteral(kLength, "Depth", set, 14.0);
  // The way to the parameter is from TechnoResultParameterSet to the set and through this list to
  // the literal of 14.0.
  tree_.Set(set, "TechnoResultListParameter", Refs{depth});
  tree_.Set(techno, "TechnoResultParameterSet", Refs{set});
  // A pattern's literals are its parameters, and hold the values that its reader reads.
  const Ref pattern = Add({kDesign, 12}, "CircPattern");
  // The order of these two literals is the order checked below: parameter 0 is the count of 6,
  // parameter 1 the step of 60.0.
  Literal(pattern, "AngularNumber", kInteger, 6);
  Literal(pattern, "AngularStep", kAngle, 60.0);

  // The result needs a name of its own, as the references taken from it below point into its
  // values.
  const FeatureAttributes read = ReadFeatureAttributes(Reader(hole));
  const FeatureAttribute* parameters = read.Find("Parameters");
  ASSERT_NE(parameters, nullptr);
  const auto& listed = std::get<std::vector<KnowledgeParameter>>(parameters->value);
  ASSERT_EQ(listed.size(), 1U);
  // Compares the first eight letters, the length of "Diameter", so whatever may follow in the full
  // parameter name is left open.
  EXPECT_EQ(listed[0].name.substr(0, 8), "Diameter");
  EXPECT_EQ(std::get<double>(listed[0].values.at(0)), 6.6);
  EXPECT_EQ(std::get<int>(read.Find("HoleKind")->value), 9);

  const FeatureAttributes technoRead = ReadFeatureAttributes(Reader(techno));
  const auto& technoParameters =
      std::get<std::vector<KnowledgeParameter>>(technoRead.Find("Parameters")->value);
  ASSERT_EQ(technoParameters.size(), 1U);
  EXPECT_EQ(technoParameters[0].values.at(0), ParameterValue(14.0));

  const FeatureAttributes patternRead = ReadFeatureAttributes(Reader(pattern));
  const auto& patternParameters =
      std::get<std::vector<KnowledgeParameter>>(patternRead.Find("Parameters")->value);
  ASSERT_EQ(patternParameters.size(), 2U);
  EXPECT_EQ(patternParameters[0].values.at(0), ParameterValue(6));
  // The step is compared with what the pattern's own reader gives, not with 60.0 again, so the two
  // ways to the same literal must agree.
  EXPECT_EQ(patternParameters[1].values.at(0),
            ParameterValue(std::get<double>(patternRead.Find("AngularStep")->value)));
  EXPECT_EQ(std::get<int>(patternRead.Find("AngularCount")->value), 6);
}

// A body's technological results lie in a container of their own, which names the body by its id.
TEST_F(FeatureAttributesTest, ABodyListsItsTechnologicalResults) {
  const Ref body = Add({catalog::kMechanical, 106}, "Body");
  const Ref output = Add({catalog::kTechnoResult, 2}, "Output", body);
  // This alias in the body's own tree is the name expected for the results, not the name of the
  // entry in the other tree.
  tree_.Set(output, "MMAlias", std::string("Drilling"));
  tree_.Set(body, "CATTechnoResultOutput", Refs{output});
  // A second body without an output. It must answer as absent even while the container of results
  // is present.
  const Ref bare = Add({catalog::kMechanical, 106}, "Body");

  // A second builder makes a tree of its own, so no Ref can lead from here to the body. The link
  // is the body's id, stored as a number in TechnoResultBodyId.
  TreeBuilder results;
  const Ref entry = results.Add(spec_type::kTechnoResultBody, "Results", TreeBuilder::kPartBody);
  results.Set(entry, "TechnoResultBodyId", body.id);
  results.Set(entry, "TechnoResultIsImport", 0);
  const Ref hole = results.Add(kTechnoHole, "CATTRHole", entry);
  // The HoleType of 2 is what the reader name "CounterBoredHole" below comes from.
  results.Set(hole, "HoleType", 2);
  results.Set(entry, "TechnoResultListTR", Refs{hole});
  const std::unique_ptr<CC5SpecBlock> block = results.Read();
  // The context gets a plain pointer while the block stays owned by the local variable above. It
  // has to be cleared again before the test ends, as the block is destroyed before the fixture is.
  context_.technoResults = block.get();

  const CC5BodyReader reader(Reader(body));
  const Answer<CC5TechnologicalResultsBody> kept = reader.GetTechnologicalResults();
  ASSERT_TRUE(kept.IsDone());
  EXPECT_EQ(kept.value->GetDisplayName().Or(""), "Drilling");
  EXPECT_EQ(kept.value->GetResultCount().Or(0), 1);
  // Results are counted from 0, unlike the instances of a pattern.
  EXPECT_EQ(kept.value->GetResult(0).value->GetReaderName(), "CounterBoredHole");
  EXPECT_EQ(CC5BodyReader(Reader(bare)).GetTechnologicalResults().status, FeatureStatus::kAbsent);
  // Clears the pointer and also tests its absence: the same reader, made before, now answers
  // differently, so it asks the context at each call and keeps no earlier answer.
  context_.technoResults = nullptr;
  EXPECT_EQ(reader.GetTechnologicalResults().status, FeatureStatus::kAbsent);
}

// A value that every feature of its kind holds, and that cannot be read, is said; one that
// is merely absent is left out.
TEST_F(FeatureAttributesTest, AValueThatCannotBeReadIsAProblem) {
  // A bare pad lacks both limit and sketch, yet one problem is expected: the end limit is reported
  // and the sketch is left out in silence.
  const Ref pad = Add(spec_type::kPad, "Pad");
  const Ref groove = Add({kDesign, 37}, "Groove");
  // The literal exists but holds an empty list. This is a different case from an angle that is not
  // stored, such as the shaft's StartAngle, which reads 0.0 without a problem.
  Literal(groove, "EndAngle", kAngle, std::vector<int>{});
  const Ref stiffener = Add({kDesign, 41}, "Stiffener");

  const FeatureAttributes padRead = ReadFeatureAttributes(Reader(pad));
  // Stops the test unless there is exactly one problem, because the next line indexes the first.
  ASSERT_EQ(padRead.problems.size(), 1U);
  EXPECT_NE(padRead.problems[0].find("EndLimit"), std::string::npos) << padRead.problems[0];
  EXPECT_EQ(padRead.Find("Sketch"), nullptr);
  // An angle literal without a number is no angle of 0.
  const FeatureAttributes grooveRead = ReadFeatureAttributes(Reader(groove));
  EXPECT_EQ(grooveRead.Find("EndAngle"), nullptr);
  EXPECT_EQ(grooveRead.problems.size(), 1U);
  // The stiffener was added without any value, so its unreadable thickness must be reported once.
  EXPECT_EQ(ReadFeatureAttributes(Reader(stiffener)).problems.size(), 1U);
}

// Code 0 has a name; another code keeps its number in the text, as 3 does in "Type 3", so it is
// not lost to whoever reads the attribute.
TEST(LimitTypeName, NamesADimensionAndShowsOtherCodesAsStored) {
  EXPECT_EQ(LimitTypeName(0), "Dimension");
  EXPECT_EQ(LimitTypeName(3), "Type 3");
}

}  // namespace
}  // namespace quilmora::v5
