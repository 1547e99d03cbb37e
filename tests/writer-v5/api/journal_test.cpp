// journal_test.cpp: the session's life, the trace log and the XML journal, text for text.
#include <cstdlib>

#include "../entities/test_part.h"
#include "support/files.h"
#include "writer-v5/api/session.h"
#include "writer-v5/support/journal_records.h"

namespace quilmora::test {
namespace {

using namespace writer;

// Runs short writer sessions and compares the files they leave, character by character, with
// expected text; a last test checks which part a handle stays bound to. Most tests open a part,
// switch the journal on, make API calls, end the session and then read the file, because the
// root's closing tag is written when the journal closes. Module calls are static and act on the
// current document, so the order of calls in a test matters. Tracing cannot be switched off again,
// so the trace tests do their work in a child process and the parent reads the log.
bool Holds(const std::string& text, std::string_view piece) {
  return text.find(piece) != text.npos;
}

TEST(XmlJournal, RecordsCallsAndRefusalsWithTheirTextEscaped) {
  const os::TemporaryFolder folder;
  // The file name becomes the root tag, which has to be a valid XML name: the space and the
  // ampersand turn into underscores and one more goes before the leading digit, giving _7_R_D.xml.
  const std::string path = folder / "7 R&D.xml";
  {
    // The part lives in an inner block so that it is destroyed, and the journal completed, before
    // the file is read below.
    TestPart part(9);
    // A folder that does not exist gives -5405, and the failed attempt does not stop the next call
    // from enabling the journal.
    EXPECT_EQ(CCatV5Module::EnableXmlJournal((folder / "no" / "such.xml").string()), -5405);
    ASSERT_EQ(CCatV5Module::EnableXmlJournal(path), 0);
    CQNRPoint3D point;
    // Markup characters are escaped and the bell character, a control code, becomes a space, hence
    // the blank after &gt; in the expected name.
    point.CreateEntity({1, 2, 0.5}, "<a&b>\a");
    point.SetColor({255, 0, 16});
    // This call leaves no record: the expected text goes from Entity2, the colour, straight to
    // Entity3, the lump.
    point.SetVisibility(kShown);
    // No volume 3 exists, so the call is refused; the record is still written, with the error code
    // -5048 where the id would be.
    CQNRLump().CreateEntity(3);
  }
  EXPECT_EQ(
      ReadText(path),
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<_7_R_D.xml><PLENTAWXVersion>25.0.1 20161003</PLENTAWXVersion>"
      "<Entity1 Type = \"CQNRPoint3D\">\n<EID>116</EID>\n<EN>&lt;a&amp;b&gt; </EN>\n"
      "<Coord>1.0000000000000000,2.0000000000000000,0.5000000000000000</Coord> \n</Entity1>"
      "<Entity2 Type = \"CQNRPoint3DCOLOR\">\n<EID>116</EID>\n<COLOR>255,0,16</COLOR> \n</Entity2>"
      "<Entity3 Type = \"CQNRLump\">\n<EID>-5048</EID>\n<Vol>3</Vol> \n</Entity3>"
      "</_7_R_D.xml>");
}

TEST(XmlJournal, HoldsTheCallersCallsAndNotThoseMadeForThem) {
  TestPart part(9);
  // Without a path the journal goes beside the part, under the part's own name with .xml.
  ASSERT_EQ(CCatV5Module::EnableXmlJournal({}), 0);
  // The three creating calls must yield three records. The edge is expected as Entity3 and the
  // mesh as Entity4, so a record for any call that the library makes on its own behalf would shift
  // the numbers and fail the test.
  CQNRSphericalSurface().CreateEntity({{}, 2, {0, 1}, {0, 1}}, true);
  const int plane = CQNRPlanarSurface().CreateEntity({{}, {1, 0, 0}, {0, 1, 0}});
  const std::array<Vec2, 3> poles{};
  CQNREdgeNURBS().CreateEntity(
      plane, {{1, std::array{0.0, 1.0, 2.0}, std::array{2, 1, 2}}, poles, {0.5, 2}});
  BodyVisualData mesh;
  EXPECT_EQ(CQNRSolidBody().SetVisualData(mesh), -1) << "an empty mesh is not journalled";
  // nVertices counts coordinates, not points: these three floats are one point and are journalled
  // as 3.
  mesh.vertices = {0, 0, 0.5};
  mesh.faces.emplace_back().fans = {{3}, {0, 1, 2}};
  // The part refuses this mesh with the same -1 as the empty one, but here there is content to
  // write, so the refusal is journalled.
  EXPECT_EQ(CQNRSolidBody().SetVisualData(mesh), -1);
  // Ends the session while the part object is still alive, since its path is needed to find the
  // finished journal.
  CCatiaV5Session::TerminateV5Session();

  const std::string text = ReadText(part.Path(".xml"));
  EXPECT_TRUE(Holds(text,
                    "<Entity4 Type = \"QNRBodyTess\">\n<EID>-1</EID>\n<BodyTessData>"
                    "<nVertices>3</nVertices><Vertices>0.000000,0.000000,0.500000</Vertices>"));
  EXPECT_TRUE(Holds(text,
                    "<nStrips>0</nStrips><nFans>1</nFans><nFanIndices>3</nFanIndices>"
                    "<FanIndices>0,1,2</FanIndices></FaceDetails>"));
  EXPECT_TRUE(Holds(text, "<EN>Default</EN>"));
  // The range 0.5 to 2 is cut at the inner knot 1 into the pieces 0.5 to 1 and 1 to 2. lmts lists
  // where the pieces start (0.5, 1) and limSeg where they end (1, 2).
  EXPECT_TRUE(Holds(text,
                    "<Rat>0</Rat><limSeg>1.0000000000000000,2.0000000000000000</limSeg>"
                    "<lmts>0.5000000000000000,1.0000000000000000</lmts> \n</Entity3>"))
      << text;
}

TEST(XmlJournal, ASharedFileIsClosedOnceForAll) {
  const os::TemporaryFolder folder;
  XmlJournal first;
  // With neither a path nor a document to take one from the result is -5002, while a path that is
  // given but empty gives -5406.
  EXPECT_EQ(first.OpenXmlJournal({}, ""), -5002);
  EXPECT_EQ(first.OpenXmlJournal("", ""), -5406);
  // The file name comes from the document with its extension replaced, a.xml, but the root tag
  // keeps the document's name, a.CATPart.
  ASSERT_EQ(first.OpenXmlJournal({}, (folder / "a.CATPart").string()), 0);
  // The copy shares the open file, so closing through either object closes it for both.
  XmlJournal second = first;
  MaterialRecord steel;
  // Index 10 is the second number of TensileStress; the first stays 0, hence the expected pair 0,
  // 4.
  steel.analysis.emplace(AnalysisKind::kFiber).values[10] = 4;
  second.WriteXmlEntity(0, WriteXmlComponentMaterial(1, steel));
  second.CloseXmlJournal();
  // Written after the shared file was closed, so it must leave nothing: the text has to end with
  // Entity1 and a single closing root tag.
  first.WriteXmlEntity(0, WriteXmlComponentLineType(1, 2));
  first.CloseXmlJournal();

  const std::string text = ReadText(folder / "a.xml");
  EXPECT_TRUE(Holds(text, "<TensileStress>0.0000000000000000,4.0000000000000000</TensileStress>"));
  EXPECT_TRUE(text.ends_with("</MaterialProp> \n</Entity1></a.CATPart>")) << text;
}

// The whole journal of a short session: a view, a set, a refusal, a failed call and a body with
// a material.
TEST(XmlJournal, GoldenSessionWithAViewASetAnAnnotationAndAFailure) {
  const os::TemporaryFolder folder;
  const std::string path = folder / "session.xml";
  {
    TestPart part(7);
    ASSERT_EQ(CCatV5Module::EnableXmlJournal(path), 0);
    // The call returns 1, yet the view's record states -1 as its EID.
    EXPECT_EQ(CCatV5Module::CreatePartNamedView({.name = "Top",
                                                 .focus = 100,
                                                 .parameter = 2,
                                                 .origin = {0, 0, 50},
                                                 .sight = {0, 0, -1},
                                                 .zenith = {0, 1, 0}}),
              1);
    EXPECT_EQ(CCatV5Module::CreateSelectionSet("Holes"), 1);
    // A repeated name is refused without a record, unlike the failed lump below, which becomes
    // Entity3.
    EXPECT_EQ(CCatV5Module::CreateSelectionSet("Holes"), status::kBadSelectionSetName);
    EXPECT_EQ(CQNRLump().CreateEntity(3), status::kNotAVolume);
    MaterialRecord steel{.name = "Steel"};
    steel.analysis.emplace(AnalysisKind::kIsotropic);
    // The array is longer than this, as index 10 is used above; an isotropic record writes just
    // these five.
    steel.analysis->values = {210000, 0.3, 7860, 80000, 1.2e-5};
    EXPECT_EQ(CCatV5Module::CreateCurrentBody(
                  {.name = "Cast", .bodyKind = BodyKind::kHybridBody, .material = steel}, 0),
              2);
    Annotation3D note{.kind = AnnotationKind::kText};
    note.text = "Deburr <all>";
    EXPECT_EQ(CCatV5Module::CreatePartAnnotation(note), 1);
  }
  EXPECT_EQ(ReadText(path),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<session.xml><PLENTAWXVersion>25.0.1 20161003</PLENTAWXVersion>"
            "<Entity1 Type = \"QNRPartNamedView\">\n<EID>-1</EID>\n<Name>Top</Name>"
            "<Type>QNR_PARALLEL</Type>\n"
            "<Origin>0.0000000000000000,0.0000000000000000,50.0000000000000000</Origin>\n"
            "<Zenith>0.0000000000000000,1.0000000000000000,0.0000000000000000</Zenith>\n"
            "<Sight>0.0000000000000000,0.0000000000000000,-1.0000000000000000</Sight>\n"
            "<Param>2.0000000000000000</Param><Focus>100.0000000000000000</Focus> \n</Entity1>"
            "<Entity2 Type = \"SelectionSet\">\n<EID>1</EID>\n<SSN>Holes</SSN> \n</Entity2>"
            "<Entity3 Type = \"CQNRLump\">\n<EID>-5048</EID>\n<Vol>3</Vol> \n</Entity3>"
            "<Entity4 Type = \"CreateBody\">\n<EID>2</EID>\n\n<EntityName>Cast</EntityName>\n"
            "<ParentID>0</ParentID>\n<Color>-1,-1,-1</Color>\n<LayerNumber>-1</LayerNumber>\n"
            "<Visibility>QNR_SHOW</Visibility>\n<BodyType>HybridBodySet</BodyType>\n"
            "<MaterialProp><Name>Steel</Name>\n<InheritanceMode>0</InheritanceMode>\n"
            "<Analysis Type = \"Isotropic\">210000.0000000000000000,0.3000000000000000,"
            "7860.0000000000000000,80000.0000000000000000,0.0000120000000000</Analysis>\n"
            "<Rendering><Ambient>1.0000000000000000,255,255,255</Ambient>\n"
            "<Diffuse>1.0000000000000000,255,255,255</Diffuse>\n"
            "<Specular>0.0000000000000000,255,255,255</Specular>\n"
            "<Roughness>0.0000000000000000</Roughness>\n"
            "<Transparency>0.0000000000000000,255,255,255</Transparency>\n"
            "<Refraction>1.0000000000000000</Refraction>\n"
            "<Reflectivity>0.0000000000000000</Reflectivity>\n</Rendering>\n</MaterialProp>\n \n"
            "</Entity4><Entity5 Type = \"QNRANNOTATION\">\n<EID>1</EID>\n<Kind>Text</Kind>\n"
            "<ViewPlane>0.0000000000000000,0.0000000000000000,0.0000000000000000,"
            "1.0000000000000000,0.0000000000000000,0.0000000000000000,0.0000000000000000,"
            "1.0000000000000000,0.0000000000000000</ViewPlane>\n"
            "<AnnotPos>0.0000000000000000,0.0000000000000000</AnnotPos>\n"
            "<ShiftDist>0.0000000000000000</ShiftDist>\n<Angle>0.0000000000000000</Angle>\n"
            "<ParallelToScreen>0</ParallelToScreen>\n<Text>Deburr &lt;all&gt;</Text>\n"
            "<Label></Label>\n<NoOfHyperlinks>0</NoOfHyperlinks>\n \n</Entity5></session.xml>");
}

// A body that joins a set is journalled under its own id, as its other looks are.
TEST(XmlJournal, MembershipOfASetFollowsTheBody) {
  TestPart part(7);
  ASSERT_EQ(CCatV5Module::EnableXmlJournal({}), 0);
  ASSERT_EQ(CCatV5Module::CreateSelectionSet("Holes"), 1);
  CQNRSolidBody body;
  const int id = body.CreateEntity(std::array{MakeLump({MakeBoxShell({{}, {1, 1, 1}})})});
  ASSERT_GT(id, 0);
  EXPECT_EQ(body.AddToSelectionSet(1), 0);
  // The second attempt fails and must not be journalled.
  EXPECT_EQ(body.AddToSelectionSet(1), status::kBadSelectionSet);
  CCatiaV5Session::TerminateV5Session();
  const std::string text = ReadText(part.Path(".xml"));
  EXPECT_TRUE(Holds(text, "Type = \"CQNRSolidBodySELECTIONSET\">\n<EID>" + std::to_string(id) +
                              "</EID>\n<SELECTIONSET>1</SELECTIONSET> \n</Entity"))
      << text;
  // First and last match coincide only if there is one. The quote in the pattern keeps it from
  // matching the inner SELECTIONSET element.
  EXPECT_EQ(text.find("SELECTIONSET\">"), text.rfind("SELECTIONSET\">")) << "one membership";
}

// The bodies of a capture are journalled under their own upper-case tags, those of its
// annotations under mixed-case ones, each with the ids as they were given.
TEST(XmlJournal, CapturesListWhatWasGiven) {
  TestPart part(6);
  ASSERT_EQ(CCatV5Module::EnableXmlJournal({}), 0);
  CQNRSolidBody body;
  ASSERT_GT(body.CreateEntity(std::array{MakeLump({MakeBoxShell({{}, {1, 1, 1}})})}), 0);
  ASSERT_EQ(CCatV5Module::CreateAnnotation({}), 1);
  // The repeated 1 is neither dropped nor refused, so the count is 3.
  EXPECT_EQ(CCatV5Module::CaptureWithBodies(1, std::array{1, 1, 99}), status::kOk);
  // The one annotation made here has id 1, yet 7 is accepted and written as given.
  EXPECT_EQ(CCatV5Module::CaptureWithAnnotations(1, std::array{7}), status::kOk);
  CCatiaV5Session::TerminateV5Session();
  const std::string text = ReadText(part.Path(".xml"));
  EXPECT_TRUE(Holds(text,
                    "<CAPTUREID>1</CAPTUREID>\n<NOOFBODIES>3</NOOFBODIES>\n"
                    "<BODYIDS>1,1,99</BODYIDS>\n"))
      << text;
  EXPECT_TRUE(Holds(text,
                    "<CaptureId>1</CaptureId>\n<NoOfAnnotations>1</NoOfAnnotations>\n"
                    "<AnnotationIds>7</AnnotationIds>\n"))
      << text;
}

// Once on, tracing stays on for the process: so this runs in one of its own.
TEST(TraceDeathTest, LogsEachCallAndAppendsInALaterSession) {
  const os::TemporaryFolder folder;
  const auto twoSessions = [&] {
    // Set inside the child process, so the parent's environment and its other tests stay untraced.
    setenv("TVX_PLENTAWX_LOGFILE", "TRUE", 1);
    setenv("TVX_PLENTAWX_LOGFILE_PATH", folder.GetPath().c_str(), 1);
    for (int session = 0; session < 2; ++session) {
      TestPart part(9);
      CQNRLine3D line;
      line.CreateEntity({}, {1, 2, -3});
      // Leaves no trace in a part either: the expected log runs from the line's creation directly
      // to its SetLayer.
      CQNRAxisSystem().CreateEntity({});
      line.SetLayer(5, "Rails");
    }
    // The death test needs the child to exit, not return. _Exit runs no destructors, so the log
    // must be complete by now.
    std::_Exit(0);
  };
  ASSERT_EXIT(twoSessions(), testing::ExitedWithCode(0), "");

  const std::string text = ReadText(folder / "TVX_PLENTAWX_LOGFILE.log");
  EXPECT_TRUE(
      text.starts_with("CCatiaV5Session::InitializeV5Session\n1\n25.0.1 20161003\nReturn: 0\n"));
  // The second pass of the loop is numbered 2 and follows the first in the same file.
  EXPECT_TRUE(Holds(text, "CCatiaV5Session::InitializeV5Session\n2\n"));
  EXPECT_TRUE(Holds(text,
                    "CQNRLine3D::CreateEntity\n"
                    "StartPoint:     0.00000000     0.00000000     0.00000000\n"
                    "EndPoint:     1.00000000     2.00000000    -3.00000000\n"
                    "EntityName: (null)\nReturn: 128\n"
                    "CQNRLine3D::SetLayer\nLayer: 5\nReturn: 0\n"
                    "CCatiaV5Session::TerminateV5Session\n"))
      << text;
}

// A .cgr document's file has no place for an axis system: its save says how many it left out,
// and the axis systems' own calls write nothing.
TEST(TraceDeathTest, SaysWhatACgrDocumentLeftOut) {
  const os::TemporaryFolder folder;
  const auto session = [&] {
    setenv("TVX_PLENTAWX_LOGFILE", "TRUE", 1);
    setenv("TVX_PLENTAWX_LOGFILE_PATH", folder.GetPath().c_str(), 1);
    CCatiaV5Session::InitializeV5Session();
    CCatV5Module::InitializeCGR(4, true);
    CCatV5Module::CreateV5File((folder / "axes.cgr").string());
    CQNRAxisSystem axes;
    axes.CreateEntity({}, "Datum");
    axes.SetColor({1, 2, 3});
    axes.SetVisibility(kHidden);
    // The second axis system, which makes the expected count 2; the colour and visibility calls do
    // not add to it.
    CQNRAxisSystem().CreateEntity({});
    CCatV5Module::CloseV5File(0);
    CCatiaV5Session::TerminateV5Session();
    std::_Exit(0);
  };
  ASSERT_EXIT(session(), testing::ExitedWithCode(0), "");

  const std::string text = ReadText(folder / "TVX_PLENTAWX_LOGFILE.log");
  EXPECT_TRUE(Holds(text,
                    "\nCCatV5Module::CloseV5File\nId: 0\n"
                    "CCatV5CGR::Save\nAxisSystemsNotSaved: 2\n"))
      << text;
  EXPECT_FALSE(Holds(text, "CQNRAxisSystem")) << text;
}

TEST(Session, HandlesStayWithThePartInWhichTheyMadeTheirEntity) {
  TestPart first(9);
  const int firstId = CurrentDocumentId();
  CQNRPoint3D point;
  const int id = point.CreateEntity({1, 2, 3});
  EXPECT_EQ(CCatiaV5Session::InitializeV5Session(), 0) << "a nested start keeps what is open";
  ASSERT_GT(CCatV5Module::CreateV5File(first.Path(".2.CATPart").string()), firstId);
  // The second part is current now, but the handle still acts on the part that holds its point, as
  // the layer read back from the first part shows.
  EXPECT_EQ(point.SetLayer(5), 0);
  // An id that belongs to no open document is refused and leaves the session usable.
  EXPECT_EQ(CCatiaV5Session::SetWorkPart(firstId + 2), -5003);
  EXPECT_EQ(CCatiaV5Session::SetWorkPart(firstId), 0);
  EXPECT_EQ(first.SaveAndRead().bodies[id].layer, 5);
  // The second part was never closed by name, yet its file exists and no document remains current.
  EXPECT_TRUE(std::filesystem::exists(first.Path(".2.CATPart")));
  EXPECT_EQ(CurrentDocument(), nullptr);
}

}  // namespace
}  // namespace quilmora::test
