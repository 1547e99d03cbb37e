// entity_journal.cpp: the elements of each entity's record. The data may have been refused.
#include "writer-v5/api/entity_journal.h"

#include "writer-v5/geometry/shape_records.h"

namespace quilmora::writer {
namespace {

// One member of each item, as a list.
template <class Item, class Member>
XmlText Each(std::span<const Item> items, Member Item::*member) {
  // Values are converted to int whatever the member's type, so a bool member is listed as 1 or 0.
  std::vector<int> values;
  for (const Item& item : items) values.push_back(item.*member);
  return XmlText().List(values);
}

// The multiplicity tag is a parameter because curves and surfaces use "Mult" but p-curves use
// "Mults". nKn counts the listed knots without their multiplicities: knots 0 and 1 with
// multiplicities 4 and 4 give nKn 2.
XmlText& AddKnots(XmlText& xml, const KnotVector& knots, std::string_view multiplicityTag) {
  xml.Element("Deg", knots.degree).Element("nKn", knots.knots.size());
  return xml.Element("Kn", knots.knots).Element(multiplicityTag, knots.multiplicities);
}

// A template because curves, surfaces and p-curves share no base here, only members called poles
// and weights. Rat is true exactly when there are weights, and Wght is left out otherwise.
template <class Spline>
XmlText& AddPoles(XmlText& xml, const Spline& spline) {
  xml.Element("nCtPt", spline.poles.size()).Element("CtPt", spline.poles);
  xml.Element("Rat", !spline.weights.empty());
  return spline.weights.empty() ? xml : xml.Element("Wght", spline.weights);
}

XmlText& AddBox(XmlText& xml, const QNRBox& box) {
  // Bnd is written in both cases, so a reader knows from it whether a BB element follows.
  xml.Element("Bnd", box.IsSet());
  if (box.IsSet()) xml.Element("BB", XmlText().Element("Min", box.min).Element("Max", box.max));
  return xml;
}

// The round trip through float drops the digits that single precision cannot hold: 0.1 comes back
// as about 0.100000001.
Vec3 SinglePrecision(const Vec3& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

}  // namespace

// Only a missing name becomes "Default"; a name that is given but empty is written empty.
XmlText JournalName(EntityName name) { return XmlText().Element("EN", name.value_or("Default")); }

// Only the axes are scaled, not the origin: with axisLength 10 the axis (1, 0, 0) is written as
// (10, 0, 0).
XmlText JournalFrame(std::string_view originTag, const Transform& frame, double axisLength) {
  XmlText xml;
  xml.Element(originTag, frame.origin).Element("x", frame.x * axisLength);
  return xml.Element("y", frame.y * axisLength).Element("z", frame.z * axisLength);
}

JournalRecord WriteXmlPoint3D(const Vec3& point, EntityName name) {
  return {"CQNRPoint3D", XmlText().Element("Coord", point), JournalName(name)};
}

JournalRecord WriteXmlLine3D(const Vec3& start, const Vec3& end, EntityName name) {
  return {"CQNRLine3D", XmlText().Element("StPt", start).Element("EdPt", end), JournalName(name)};
}

JournalRecord WriteXmlAxisSystem(const Transform& frame, EntityName name) {
  XmlText xml;
  xml.Element("Or", frame.origin);
  xml.Element("XDir", frame.x).Element("YDir", frame.y).Element("ZDir", frame.z);
  return {"CQNRAxisSystem", xml, JournalName(name)};
}

JournalRecord WriteXmlCircle3D(const CircleData& circle, EntityName name) {
  XmlText xml;
  xml.Element("Cent", circle.centre);
  xml.Element("u", circle.plane.uVector).Element("v", circle.plane.vVector);
  xml.Element("Rad", circle.radius);
  xml.Element("StAn", circle.Range().low).Element("EdAn", circle.Range().high);
  return {"CQNRCircle3D", xml, JournalName(name)};
}

JournalRecord WriteXmlEllipse3D(const EllipseData& ellipse, EntityName name) {
  XmlText xml;
  xml.Element("Cent", ellipse.centre);
  xml.Element("u", ellipse.plane.uVector).Element("v", ellipse.plane.vVector);
  // The radii are assigned by axis, not by size: xRadius 2 and yRadius 5 give MaRad 2 and MiRad 5.
  xml.Element("MaRad", ellipse.xRadius).Element("MiRad", ellipse.yRadius);
  xml.Element("StAn", ellipse.Range().low).Element("EdAn", ellipse.Range().high);
  return {"CQNREllipse3D", xml, JournalName(name)};
}

JournalRecord WriteXmlCompositeCurve(int members, EntityName name) {
  XmlText xml;
  // Only the number of members is recorded, not their ids.
  xml.Element("NbCrv", members);
  return {"CQNRCompositeCurve", xml, JournalName(name)};
}

JournalRecord WriteXmlCloud(std::string_view className, std::size_t points,
                            std::optional<std::size_t> triangles, EntityName name) {
  XmlText xml;
  xml.Element("NbPts", points);
  // Presence depends on the optional, not on the count: a mesh with no triangles still gets NbTri
  // 0, while a cloud of points gets no such element.
  if (triangles) xml.Element("NbTri", *triangles);
  return {std::string(className), xml, JournalName(name)};
}

JournalRecord WriteXmlBSpline3D(const BSplineCurveData& curve, EntityName name) {
  XmlText xml;
  // The nested call runs first, so the knots precede the poles. Both helpers append to the same
  // `xml` and return it.
  return {"CQNRBSpline3D", AddPoles(AddKnots(xml, curve.knots, "Mult"), curve), JournalName(name)};
}

JournalRecord WriteXmlPlanarSurface(const PlaneFrame& plane, bool isDatum, EntityName name) {
  XmlText xml;
  xml.Element("Org", plane.origin).Element("uvec", plane.uVector).Element("vvec", plane.vVector);
  // These four values are the same for every plane; only the origin and the two vectors come from
  // the caller.
  xml.Element("usl", 1.0).Element("vsl", 1.0);
  xml.Element("umx", kSurfaceRange).Element("vmx", kSurfaceRange).Element("SA", isDatum);
  return {"CQNRPlanarSurface", xml, JournalName(name)};
}

JournalRecord WriteXmlBSplineSurface(const BSplineSurfaceData& surface) {
  XmlText u, v, xml;
  // Each direction is built in its own text so that its knots nest inside UDir or VDir. The poles
  // and weights belong to both directions and follow at the top level.
  xml.Element("UDir", AddKnots(u, surface.u, "Mult"))
      .Element("VDir", AddKnots(v, surface.v, "Mult"));
  return {"CQNRBSplineSurface", AddPoles(xml, surface)};
}

JournalRecord WriteXmlEdgeLine(int surface, const EdgeLineData& line) {
  XmlText xml;
  xml.Element("Surf", surface).Element("Org", line.origin).Element("Dir", line.direction);
  return {"CQNREdgeLine", xml.Element("Dist", line.limits).Element("Scl", line.scale)};
}

JournalRecord WriteXmlEdgeArc(int surface, const EdgeArcData& arc) {
  XmlText xml;
  xml.Element("Surf", surface).Element("Cent", arc.centre);
  xml.Element("UV", static_cast<double>(arc.patchU), static_cast<double>(arc.patchV));
  // The angles come from Range(), whereas the handle's trace prints the `angles` member as the
  // caller gave it.
  xml.Element("Rad", arc.radius).Element("Ang", arc.Range()).Element("Scl", arc.scale);
  return {"CQNREdgeArc", xml};
}

JournalRecord WriteXmlEdgeSpline(int surface, const EdgeSplineData& spline) {
  XmlText xml;
  AddKnots(xml.Element("Surf", surface), spline.knots, "Mults");
  // The count is that of pointU alone, and the four lists are written in full. The trace, by
  // contrast, stops at the shortest list.
  xml.Element("nCtPt", spline.pointU.size());
  xml.Element("Pt_U", spline.pointU).Element("Pt_V", spline.pointV);
  xml.Element("Tan_U", spline.tangentU).Element("Tan_V", spline.tangentV);
  return {"CQNREdgeSpline", xml};
}

JournalRecord WriteXmlEdgeNURBS(int surface, const EdgeNurbsData& curve) {
  // The record is also made for refused data, so the knots may be missing. With fewer than two
  // knots there is no span to search, and both parameters keep their default values.
  SpanParameter start, end;
  if (curve.knots.knots.size() >= 2) {
    start = FindKnotSpan(curve.knots.knots, curve.limits.low);
    end = FindKnotSpan(curve.knots.knots, curve.limits.high);
  }
  XmlText xml;
  AddPoles(AddKnots(xml.Element("Surf", surface), curve.knots, "Mults"), curve);
  // Each limit is split in two: limSeg holds the spans of the low and high limit, and lmts the
  // matching offsets.
  xml.Element("limSeg", static_cast<double>(start.span), static_cast<double>(end.span));
  return {"CQNREdgeNURBS", xml.Element("lmts", start.offset, end.offset)};
}

JournalRecord WriteXmlEdgeCurve(std::span<const PCurveRange> sides, double gap, double tolerance) {
  XmlText xml;
  xml.Element("nP", sides.size()).Element("PC", Each(sides, &PCurveRange::pcurve));
  // For a border nP is 1 and CL2 is zero, so nP is what tells a missing side from one whose limits
  // really are zero.
  xml.Element("CL1", LimitsOf(sides, 0)).Element("CL2", LimitsOf(sides, 1));
  return {"CQNREdgeCurve", xml.Element("Gap", gap).Element("Tol", tolerance)};
}

JournalRecord WriteXmlPOEC(int edgeCurve) {
  return {"CQNRPOEC", XmlText().Element("EC", edgeCurve)};
}

JournalRecord WriteXmlLoop(std::span<const OrientedId> pcurves, bool isOuter) {
  XmlText xml;
  // PC and EOr are parallel lists and must keep the same order. Ids 5 (forward) and 6 (reversed)
  // give PC 5, 6 and EOr 1, 0.
  xml.Element("nPs", pcurves.size()).Element("PC", Each(pcurves, &OrientedId::id));
  xml.Element("LF", isOuter).Element("EOr", Each(pcurves, &OrientedId::forward));
  return {"CQNRLoop", xml};
}

JournalRecord WriteXmlFace(std::span<const int> loops, bool orientation) {
  XmlText xml;
  xml.Element("nLs", loops.size()).Element("Ls", loops).Element("FOr", orientation);
  return {"CQNRFace", xml};
}

JournalRecord WriteXmlShell(std::span<const OrientedId> faces, bool isSolid) {
  XmlText xml;
  // Here FOr is a list parallel to Face, one entry for each face; in a face's own record the same
  // tag holds a single flag.
  xml.Element("nF", faces.size()).Element("Face", Each(faces, &OrientedId::id));
  xml.Element("FOr", Each(faces, &OrientedId::forward)).Element("Sld", isSolid);
  return {"CQNRShell", xml};
}

JournalRecord WriteXmlVolume(std::span<const int> shells) {
  return {"CQNRVolume", XmlText().Element("nShells", shells.size()).Element("ShellID", shells)};
}

// The ids form a chain through the records: a solid body lists lumps, a lump names its volume, and
// a volume lists its shells.
JournalRecord WriteXmlLump(int volume) { return {"CQNRLump", XmlText().Element("Vol", volume)}; }

JournalRecord WriteXmlSheetBody(std::span<const int> shells, const QNRBox& box, EntityName name) {
  XmlText xml;
  xml.Element("nShls", shells.size()).Element("Shl", shells);
  // A sheet body's box is rounded to single precision before AddBox tests it. The solid body below
  // passes its box unrounded.
  AddBox(xml, {SinglePrecision(box.min), SinglePrecision(box.max)});
  return {"CQNRSheetBody", xml, JournalName(name)};
}

JournalRecord WriteXmlSolidBody(std::span<const int> lumps, const QNRBox& box, EntityName name) {
  XmlText xml;
  xml.Element("nLps", lumps.size()).Element("Lump", lumps);
  return {"CQNRSolidBody", AddBox(xml, box), JournalName(name)};
}

}  // namespace quilmora::writer
