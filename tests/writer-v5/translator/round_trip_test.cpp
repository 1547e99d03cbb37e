// round_trip_test.cpp: what `quilmora export` writes comes back from `quilmora import`.
#include "common/scope_exit.h"
#include "display_mesh.h"
#include "export_fixture.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/product/product.h"
#include "support/cgr_layout.h"
#include "support/corpus.h"
#include "writer-v5/api/module.h"
#include "writer-v5/api/session.h"
#include "writer-v5/part/part.h"
#include "writer-v5/translator/body_exporter.h"

namespace quilmora::writer {
namespace {

using translation::CPsBrep;
using translation::CPsPart;

constexpr Rgb kRed{255, 0, 0}, kTeal{3, 128, 201};

PK_BODY_t Moved(PK_BODY_t body, Transform placement) {
  placement.origin /= 1000;
  const PK_TRANSF_sf_t form = translation::ToKernel(placement);
  EXPECT_EQ(PK_BODY_transform(body, Ask(PK_TRANSF_create, &form)), PK_ERROR_no_errors);
  return body;
}

PK_BODY_t WithVoid() {
  const PK_BODY_t block = Block(20), cavity = Moved(Sphere(4), {.origin = {10, 10, 10}});
  EXPECT_EQ(PK_BODY_boolean_2(block, 1, &cavity, PK_boolean_subtract), PK_ERROR_no_errors);
  return block;
}

PK_BODY_t TwoLumps() {
  const PK_BODY_t body = Block(10);
  EXPECT_EQ(PK_REGION_combine_bodies(AskList(PK_BODY_ask_regions, body).front(),
                                     Moved(Cylinder(2, 5), {.origin = {30, 0, 0}})),
            PK_ERROR_no_errors);
  return body;
}

// A quarter of a cylinder about the z axis, on the side of +x and +y.
PK_BODY_t CurvedSheet() {
  const PK_CYL_sf_t form{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 0.01};
  return Ask(PK_SURF_make_sheet_body, Ask(PK_CYL_create, &form),
             PK_UVBOX_t{{0, kPi / 2}, {0, 0.005}});
}

PK_BODY_t Wire(PK_CURVE_t curve, PK_INTERVAL_t range) {
  return Ask(PK_CURVE_make_wire_body, curve, range);
}

// In millimetres.
Box3 BoxOf(PK_TOPOL_t topology) {
  const Box3 box = translation::FromKernel(Ask<PK_BOX_t>(PK_TOPOL_find_box, topology));
  return {box.low * 1000, box.high * 1000};
}

template <class Entity>
bool HasBox(const std::vector<Entity>& entities, const Box3& box) {
  return std::ranges::any_of(entities, [&](const Entity& entity) {
    const Box3 found = BoxOf(entity.tag);
    return Distance(found.low, box.low) + Distance(found.high, box.high) < 5e-3;
  });
}

// The area of the faces of a class, in square millimetres.
double AreaOf(PK_BODY_t body, PK_CLASS_t surfaceClass) {
  double area = 0;
  for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, body)) {
    PK_SURF_t surface = PK_ENTITY_null;
    EXPECT_EQ(PK_FACE_ask_oriented_surf(face, &surface, nullptr), PK_ERROR_no_errors);
    if (Ask<PK_CLASS_t>(PK_ENTITY_ask_class, surface) != surfaceClass) continue;
    double amount = 0;
    EXPECT_EQ(PK_TOPOL_eval_mass_props(1, &face, 1, &amount, nullptr), PK_ERROR_no_errors);
    area += amount * 1e6;
  }
  return area;
}

int Packed(Rgb colour) { return colour.red << 16 | colour.green << 8 | colour.blue; }

class SolidAtRelease : public ExportTest, public testing::WithParamInterface<int> {
 protected:
  // The part shows the body, in its faces' colours, even where no reader rebuilds it.
  void ExpectDisplayMesh(const std::string& name, PK_BODY_t body, double volume) {
    const auto part = v5::C5GetManager().OpenPart((out_ / name).native(), {.readVisu = true});
    ASSERT_NE(part.document, nullptr);
    const v5::CC5Cgr* cgr = part.document->GetTessellation();
    ASSERT_NE(cgr, nullptr);
    EXPECT_EQ(cgr->GetErrorText(), "");
    MeshMeasure mesh = Measure(*cgr);
    double area = 0;
    ASSERT_EQ(PK_TOPOL_eval_mass_props(1, &body, 1, nullptr, &area), PK_ERROR_no_errors);
    area *= 1e6;
    EXPECT_NEAR(mesh.volume, volume, 0.01 * volume);
    EXPECT_NEAR(mesh.area, area, 0.005 * area);
    const double planes = AreaOf(body, PK_CLASS_plane);
    EXPECT_NEAR(mesh.areaByColour[Packed(kTeal)], planes, 0.005 * area);
    EXPECT_NEAR(mesh.areaByColour[Packed(kRed)], area - planes, 0.005 * area);
  }
};

TEST_P(SolidAtRelease, ReturnsWithItsVolumeNameAndFaceColours) {
  // The generator of an apple or a lemon is an arc of radius 5 about a point 3 from the axis.
  const double apple = kPi * (2 * 34 * 4 - 128.0 / 3 + 6 * (12 + 25 * std::asin(0.8)));
  const double caps = 4 * kPi * 3 * (25 * kPi / 2 - 12 - 25 * std::asin(0.8));
  // Of an arc of radius b about a point a from the axis, beyond it. The spindle, 68 long and 12
  // thick, bends so gently that the chord of its size alone would lose 2.7% of its volume.
  const auto lemonOf = [](double a, double b) {
    const double h = std::sqrt(b * b - a * a);
    return kPi * (2 * h * (a * a + b * b) - 2 * h * h * h / 3 -
                  2 * a * (h * a + b * b * std::asin(h / b)));
  };
  const double lemon = lemonOf(3, 5), spindle = lemonOf(94, 100);
  // Its faces of 17 loops are meshed by our own fill, which meets the holes' walls.
  std::vector<Hole> holes;
  for (int i = 0; i < 16; ++i) holes.push_back({{10.0 + 10 * (i % 4), 10.0 + 10 * (i / 4)}, 2});
  const struct {
    const char* name;
    PK_BODY_t body;
    PK_CLASS_t coloured;
    double volume;
  } cases[] = {
      {"Plate",
       Prism({{{0, 0}}, {{40, 0}}, {{40, 20}}, {{0, 20}}}, 5, {{{10, 10}, 3}, {{30, 10}, 4}}),
       PK_CLASS_cyl, 5 * (800 - 25 * kPi)},
      {"Drilled", Prism({{{0, 0}}, {{50, 0}}, {{50, 50}}, {{0, 50}}}, 5, holes), PK_CLASS_cyl,
       5 * (2500 - 64 * kPi)},
      {"Cone", Cone(6, 10), PK_CLASS_cone, 120 * kPi},
      {"Sphere", Sphere(3), PK_CLASS_sphere, 36 * kPi},
      {"Torus", Torus(10, 2), PK_CLASS_torus, 80 * kPi * kPi},
      {"Apple", Torus(3, 5), PK_CLASS_torus, apple + caps},
      {"Lemon", Torus(-3, 5), PK_CLASS_torus, lemon},
      {"Spindle", Torus(-94, 100), PK_CLASS_torus, spindle},
      {"Hollow", WithVoid(), PK_CLASS_sphere, 8000 - 256 * kPi / 3},
      {"Lumps", TwoLumps(), PK_CLASS_cyl, 1000 + 20 * kPi},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ColourFaces(ColourFaces(Named(row.body, row.name), row.coloured, kRed), PK_CLASS_plane, kTeal);
    const test::RunResult result = Export(row.body, "solid.CATPart", GetParam());
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const CPsPart& back = Import("solid.CATPart");
    EXPECT_TRUE(back.sheets.empty());
    ASSERT_EQ(back.solids.size(), 1u);
    const CPsBrep& solid = back.solids[0];
    EXPECT_NEAR(VolumeOf(solid.tag), row.volume, 1e-6 * row.volume);
    EXPECT_EQ(solid.attributes.name, row.name);
    for (const translation::CPsSurface& face : solid.surfaces) {
      EXPECT_NE(face.type, translation::TypeCode::kBSurface);
      EXPECT_EQ(face.attributes.colour, face.type == translation::TypeCode::kPlane ? kTeal : kRed);
    }
    ExpectDisplayMesh("solid.CATPart", row.body, row.volume);
  }
}

INSTANTIATE_TEST_SUITE_P(V5R, SolidAtRelease,
                         testing::Values(10, 11, 12, 13, 16, 19, 20, 21, 23, 26),
                         testing::PrintToStringParamName());

// A transmit file may colour a body only through its faces. A colour that all of them share is
// the body's, and comes back as the body's; faces of several colours leave the body its own.
TEST_F(ExportTest, AColourThatEveryFaceSharesComesBackAsTheBodys) {
  const struct {
    const char* name;
    PK_BODY_t body;
    std::optional<Rgb> bodyColour;
  } cases[] = {
      {"Solid", ColourFaces(Block(10), PK_CLASS_plane, kTeal), kTeal},
      {"Sheet", ColourFaces(CurvedSheet(), PK_CLASS_cyl, kRed), kRed},
      {"Mixed", ColourFaces(ColourFaces(Cone(6, 10), PK_CLASS_plane, kTeal), PK_CLASS_cone, kRed),
       std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const test::RunResult result = Export(row.body, "body.CATPart");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const CPsPart& back = Import("body.CATPart");
    ASSERT_EQ(back.solids.size() + back.sheets.size(), 1u);
    const CPsBrep& body = back.solids.empty() ? back.sheets[0] : back.solids[0];
    if (row.bodyColour)
      EXPECT_EQ(body.attributes.colour, row.bodyColour);
    else
      EXPECT_NE(body.attributes.colour, kTeal);
    for (const translation::CPsSurface& face : body.surfaces)
      EXPECT_EQ(face.attributes.colour.value_or(*body.attributes.colour),
                face.type == translation::TypeCode::kPlane ? kTeal : kRed);
  }
}

constexpr Transform kTurned{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {100, 0, 7}};

TEST_F(ExportTest, TwoInstancesOfOneBodyShareAPartOrAreFlattened) {
  const PK_BODY_t bolt = Named(Block(10), "Bolt");
  const PK_ASSEMBLY_t assembly = Assembly({{bolt}, {bolt, kTurned}});
  Coloured(Named(AskList(PK_ASSEMBLY_ask_instances, assembly)[1], "Turned"), kRed);
  ASSERT_EQ(Export(assembly, "pair.CATProduct").exitCode, 0);
  EXPECT_EQ(Written(), (Names{"Bolt.CATPart", "pair.CATProduct"}));
  const v5::CC5Product product(out_ / "pair.CATProduct");
  // In the transmit file's order, which is its source's.
  ASSERT_EQ(product.GetRoot()->children.size(), 2u);
  EXPECT_EQ(product.GetRoot()->children[1].instanceName, "Turned");

  ASSERT_EQ(Export(assembly, "flat.catpart").exitCode, 0);
  for (const char* name : {"pair.CATProduct", "flat.catpart"}) {
    SCOPED_TRACE(name);
    const CPsPart& back = Import(name);
    EXPECT_EQ(back.solids.size(), 2u);
    for (const CPsBrep& solid : back.solids) EXPECT_TRUE(solid.attributes.name.starts_with("Bolt"));
    EXPECT_TRUE(HasBox(back.solids, {{0, 0, 0}, {10, 10, 10}}));
    EXPECT_TRUE(HasBox(back.solids, {{90, 0, 7}, {100, 10, 17}}));
  }
}

// A part's bodies are meshed side by side, and each keeps its own mesh: each colour covers the area
// of its bodies, and the lemon, meshed again at a finer sag, still encloses its volume.
TEST_F(ExportTest, EachBodyOfAPartShowsItsOwnMesh) {
  const PK_BODY_t sphere = Sphere(3);
  const struct {
    PK_BODY_t body;
    Rgb colour;
    std::vector<Transform> places;
  } bodies[] = {
      {sphere, kRed, {{}, kTurned}},
      {Torus(-3, 5), kTeal, {{.origin = {40, 0, 0}}}},
      {Block(10), {0, 160, 0}, {{.origin = {0, 40, 0}}}},
      {Torus(10, 2), {0, 0, 160}, {{.origin = {0, 0, 40}}}},
  };
  std::vector<Placed> placed;
  std::map<int, double> areas;
  double volume = 0;
  for (const auto& [body, colour, places] : bodies) {
    Coloured(body, colour);
    double amount = 0, periphery = 0;
    ASSERT_EQ(PK_TOPOL_eval_mass_props(1, &body, 1, &amount, &periphery), PK_ERROR_no_errors);
    for (const Transform& place : places) {
      placed.push_back({body, place});
      areas[Packed(colour)] += periphery * 1e6;
      volume += amount * 1e9;
    }
  }
  ASSERT_EQ(Export(Assembly(placed), "bodies.CATPart").exitCode, 0);
  const auto part =
      v5::C5GetManager().OpenPart((out_ / "bodies.CATPart").native(), {.readVisu = true});
  ASSERT_NE(part.document, nullptr);
  const v5::CC5Cgr* cgr = part.document->GetTessellation();
  ASSERT_NE(cgr, nullptr);
  MeshMeasure mesh = Measure(*cgr);
  EXPECT_NEAR(mesh.volume, volume, 0.01 * volume);
  ASSERT_EQ(mesh.areaByColour.size(), areas.size());
  for (const auto& [colour, area] : areas) {
    SCOPED_TRACE(colour);
    EXPECT_NEAR(mesh.areaByColour[colour], area, 0.005 * area);
  }
}

TEST_F(ExportTest, SheetsAndWiresArePlacedAtEveryLevel) {
  const PK_CIRCLE_sf_t circle{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 0.002};
  const PK_ELLIPSE_sf_t ellipse{circle.basis_set, 0.004, 0.001};
  const PK_LINE_sf_t line{{{0, 0, 0}, {1, 0, 0}}};
  const PK_ASSEMBLY_t inner = Named(
      Assembly({{CurvedSheet(), kTurned},
                {Wire(Ask(PK_CIRCLE_create, &circle), {0, kPi}), kTurned},
                {Wire(Ask(PK_ELLIPSE_create, &ellipse), {0, kTwoPi}), kTurned},
                {Wire(Ask(PK_LINE_create, &line), {0, 0.003}), kTurned},
                {Ask(PK_POINT_make_minimum_body, Ask(PK_POINT_create, PK_VECTOR_t{0.001, 0, 0})),
                 kTurned}}),
      "Inner");
  const PK_ASSEMBLY_t top = Assembly({{inner, {.origin = {0, 0, 1000}}}, {CurvedSheet()}});
  const test::RunResult result = Export(top, "top.CATProduct");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Written(), (Names{"Inner.CATProduct", "Inner_SHEETS_WIRES.CATPart", "top.CATProduct",
                              "top_SHEETS_WIRES.CATPart"}));

  const CPsPart& back = Import("top.CATProduct");
  EXPECT_TRUE(HasBox(back.sheets, {{0, 0, 0}, {10, 10, 5}}));
  EXPECT_TRUE(HasBox(back.sheets, {{90, 0, 1007}, {100, 10, 1012}}));
  EXPECT_TRUE(HasBox(back.curves, {{98, -2, 1007}, {100, 2, 1007}}));
  EXPECT_TRUE(HasBox(back.curves, {{100, 0, 1007}, {100, 3, 1007}}));
  Box3 all;
  for (const translation::CPsCurve& curve : back.curves) all.Add(BoxOf(curve.tag));
  EXPECT_NEAR(all.low.y, -4, 2e-3);
  EXPECT_NEAR(all.high.x, 101, 2e-3);
  ASSERT_EQ(back.points.size(), 1u);
  EXPECT_LT(Distance(*translation::GetPosition(back.points[0].tag), {100, 1, 1007}), 1e-9);
}

TEST_F(ExportTest, ComponentNamesStayInTheFolderAndOverwriteNothing) {
  test::WriteText(out_ / "BODY_0.CATPart", "mine");
  const PK_ASSEMBLY_t namesake = Named(Assembly({{Named(Block(1), "PIN")}}), "top");
  const PK_ASSEMBLY_t top = Assembly(
      {{Named(Block(2), "../A:\xC3\xA9")}, {Block(3)}, {namesake}, {Named(Block(4), "pin")}});
  // A component's file that is there already is the user's: the run is refused, and writes
  // nothing beside it.
  EXPECT_EQ(Export(top, "top.CATProduct").exitCode, 1);
  EXPECT_EQ(Written(), Names{"BODY_0.CATPart"});
  EXPECT_EQ(test::ReadText(out_ / "BODY_0.CATPart"), "mine");

  std::filesystem::remove(out_ / "BODY_0.CATPart");
  ASSERT_EQ(Export(top, "top.CATProduct").exitCode, 0);
  EXPECT_EQ(Written(), (Names{".._A___.CATPart", "BODY_0.CATPart", "PIN.CATPart", "pin_1.CATPart",
                              "top.CATProduct", "top_1.CATProduct"}));
  EXPECT_EQ(Import("top.CATProduct").solids.size(), 4u);
}

TEST_F(ExportTest, ASingleBodyCanBeAProduct) {
  ASSERT_EQ(Export(Block(2), "one.CATProduct").exitCode, 0);
  EXPECT_EQ(Import("one.CATProduct").solids.size(), 1u);
}

TEST_F(ExportTest, ASolidWithAFaceThatV5CannotHoldIsALoss) {
  const PK_BODY_t body =
      Named(Prism({{{0, 0}}, {{9, 0}}, {{9, 9}}, {{0, 9}}}, 5, {{{4, 4}, 4e-4}}), "Needle");
  const test::RunResult result = Export(body, "loss.CATPart");
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_NE(result.err.find("body \"Needle\": A solid could not be made"), std::string::npos)
      << result.err;
  // The four sides are left, each a sheet that shows its four edges, so an edge between two sides
  // shows in both: as the corpus mesh test counts them.
  const auto part =
      v5::C5GetManager().OpenPart((out_ / "loss.CATPart").native(), {.readVisu = true});
  ASSERT_NE(part.document, nullptr);
  ASSERT_NE(part.document->GetTessellation(), nullptr);
  const std::size_t lines = Measure(*part.document->GetTessellation()).lines;
  EXPECT_EQ(lines, 16u);
  const std::optional<Exact> exact = MeasureExact(source_ / "model.x_t");
  ASSERT_TRUE(exact);
  std::string unmatched;
  EXPECT_EQ(exact->Lines(result.err, &unmatched), lines);
  EXPECT_EQ(unmatched, "");
  const CPsPart& back = Import("loss.CATPart");
  EXPECT_TRUE(back.solids.empty());
  EXPECT_GE(back.sheets.size(), 4u);
}

// Writes the body alone as a part at V5R19, and keeps what the translator said.
void ExportBody(translation::EntityTree& tree, const CPsBrep& body, const os::Path& output,
                translation::MessageTape& said) {
  CCatiaV5Session::InitializeV5Session();
  const ScopeExit end([] { CCatiaV5Session::TerminateV5Session(); });
  ASSERT_EQ(CCatV5Module::InitializeCATPart({}, 9), status::kOk);
  ASSERT_GT(CCatV5Module::CreateV5File(output.native()), 0);
  translation::Messenger messenger{.callbacks = {.log = [](int, const char*) {}}, .tape = &said};
  ASSERT_TRUE(messenger.catalogue.LoadFromFolder(test::SourceFolder() / "data",
                                                 translation::product_code::kOstrello));
  ExportContext context{messenger, tree.GetStatistics()};
  writer::Export(context, body);
  // As the export does: the part keeps its display mesh with the sphere around it.
  ASSERT_EQ(CCatV5Module::EnableVisualization(), status::kOk);
  ASSERT_EQ(CCatV5Module::SetBoundingSphere(CurrentPart()->DisplayMeshSphere()), status::kOk);
  ASSERT_EQ(CCatV5Module::CloseV5File(kCurrentDocument), 1);
}

// A solid one of whose loops the kernel's tolerances close across 2 mm, as in a real assembly
// whose V4 export reported the face: a V5 face's loop is closed, and a reader closes no gap that
// wide, so the face is left out and said, and the solid goes as sheets, rather than a solid that
// reads back open.
TEST_F(ExportTest, AFaceWhoseLoopIsOpenIsLeftOutAndTheSolidSaidLost) {
  translation::EntityTree tree(translation::TreeOptions{});
  const auto parts = tree.Receive(Saved(Block(10)));
  ASSERT_TRUE(parts);
  tree.ScanParts(*parts);
  ASSERT_EQ(tree.Root().solids.size(), 1u);
  CPsBrep solid = tree.Root().solids[0];
  translation::CPsEdgeBrep& fin = solid.surfaces[0].contours[0].edges[0];
  const nurbs::Curve& drawn = fin.pcurve;
  const Vec3 torn =
      (fin.positive ? drawn.EndPoint() : drawn.StartPoint()) + Vec3{0.0015, 0.0015, 0};
  fin.pcurve = (fin.positive ? nurbs::Curve::Line(drawn.StartPoint(), torn)
                             : nurbs::Curve::Line(torn, drawn.EndPoint()))
                   .MappedTo(drawn.Domain());

  translation::MessageTape said;
  ExportBody(tree, solid, out_ / "torn.CATPart", said);
  EXPECT_EQ(said.Entities(), (std::vector<int>{solid.surfaces[0].tag, solid.tag}));
  const CPsPart& back = Import("torn.CATPart");
  EXPECT_TRUE(back.solids.empty());
  EXPECT_EQ(back.sheets.size(), 5u);
}

// A solid whose faces lie in two shells, each open where it meets the other, as a transmit file
// may say though no sound solid is so. It cannot be made, and each of its faces becomes a sheet
// that shows its mesh, in its colour, with a line along each of its edges, as our reader and one
// that follows real files read them.
TEST_F(ExportTest, ASolidWhoseShellIsOpenShowsEachFaceAsASheet) {
  translation::EntityTree tree(translation::TreeOptions{});
  const auto parts = tree.Receive(Saved(ColourFaces(Block(10), PK_CLASS_plane, kTeal)));
  ASSERT_TRUE(parts);
  tree.ScanParts(*parts);
  ASSERT_EQ(tree.Root().solids.size(), 1u);
  CPsBrep solid = tree.Root().solids[0];
  ASSERT_EQ(solid.lumps.size(), 1u);
  translation::CPsLump& lump = solid.lumps[0];
  lump.push_back({lump[0].front()});
  lump[0].erase(lump[0].begin());

  const os::Path output = out_ / "open.CATPart";
  translation::MessageTape said;
  ExportBody(tree, solid, output, said);
  EXPECT_EQ(said.Entities(), std::vector<int>{solid.tag}) << "that it is no solid, and no more";

  const auto part = v5::C5GetManager().OpenPart(output.native(), {.readVisu = true});
  ASSERT_NE(part.document, nullptr);
  ASSERT_NE(part.document->GetTessellation(), nullptr);
  MeshMeasure mesh = Measure(*part.document->GetTessellation());
  EXPECT_NEAR(mesh.area, 600, 1e-3);
  EXPECT_NEAR(mesh.areaByColour[Packed(kTeal)], 600, 1e-3);
  EXPECT_EQ(mesh.lines, 24u);
  v5::C5File file;
  ASSERT_GE(file.Open(output), 0);
  test::LayoutReport layout = test::ReadCgrLayout(file.ReadContainer("CATCGRCont"));
  EXPECT_EQ(layout.error, "");
  ASSERT_EQ(layout.bodies.size(), 6u);
  for (test::LayoutBody& sheet : layout.bodies) {
    EXPECT_NEAR(sheet.areaByColour[Packed(kTeal)], 100, 1e-3);
    EXPECT_EQ(sheet.edges, 4u);
  }
  EXPECT_EQ(Import("open.CATPart").sheets.size(), 6u);
}

TEST_F(ExportTest, TheExamplesTranslateBothWays) {
  const os::Path examples = test::SourceFolder() / "examples";
  for (const auto& [transmit, document, solids] : {std::tuple("bracket.x_t", "bracket.CATPart", 1u),
                                                   {"fixture.x_t", "fixture.CATProduct", 3u}}) {
    EXPECT_EQ(test::RunQuilmora({"export", examples / transmit, "-o", out_ / document}).exitCode,
              0);
    EXPECT_EQ(Import(document).solids.size(), solids);
    EXPECT_EQ(Import(examples / document).solids.size(), solids);
  }
}

}  // namespace
}  // namespace quilmora::writer
