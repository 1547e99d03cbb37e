// transmit_test.cpp: what is written is read back, and what is damaged is refused.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "common/parallel.h"
#include "common/text.h"
#include "kernel/queries.h"

namespace quilmora::test {
namespace {

using Transmit = Workshop;
using TransmitDeathTest = Workshop;

constexpr PK_transmit_format_t kFormats[] = {PK_transmit_format_text, PK_transmit_format_binary};

void Place(PK_ASSEMBLY_t assembly, PK_PART_t part, const Transform& placement) {
  const PK_INSTANCE_sf_t form{assembly, Motion(placement), part};
  Get(PK_INSTANCE_create, &form);
}

// Two blocks in a sub-assembly that is turned and doubled, a wire and a point.
PK_ASSEMBLY_t Model(PK_BODY_t block) {
  const PK_ASSEMBLY_t pair = Get(PK_ASSEMBLY_create_empty), top = Get(PK_ASSEMBLY_create_empty);
  Place(pair, block, {});
  Place(pair, block, {.x = {-1, 0, 0}, .origin = {5, 0, 0}});
  Place(top, pair, {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {0, 0, 1}});
  Place(top, Get(PK_CURVE_make_wire_body, Circle({}, 1), PK_INTERVAL_t{0, 4}), {});
  Place(top, Get(PK_POINT_make_minimum_body, Get(PK_POINT_create, PK_VECTOR_t{0, 0, -1})), {});
  return top;
}

const Box3 kModelBox{{-4, std::sin(4), -1}, {1, 10, 7}};

PK_ERROR_code_t TryReceive(const std::string& file) {
  int count = 0;
  PK_PART_t* parts = nullptr;
  const PK_ERROR_code_t code = PK_PART_receive_bytes(file.data(), file.size(), &count, &parts);
  PK_MEMORY_free(parts);
  return code;
}

// A file that reads whole is refused, and says why, once one text in it is changed.
void ExpectRefusedOnceChanged(const std::string& sound, const std::string& from,
                              const std::string& to, std::string_view reason) {
  EXPECT_OK(TryReceive(sound));
  EXPECT_EQ(TryReceive(ReplaceAll(sound, from, to)), PK_ERROR_corrupt_file);
  EXPECT_NE(std::string_view(PK_ERROR_ask_last_message()).find(reason), std::string_view::npos)
      << PK_ERROR_ask_last_message();
}

TEST_F(Transmit, KeepsStructurePlacesNamesAndColours) {
  const std::string name = "Gehäuse \\ 歯車?\n" + std::string(90, ' ') + "x";
  const PK_BODY_t block = Block({1, 2, 3});
  SetName(block, name);
  SetColour(block, {0.25, 0.5, 1});
  SetColour(Ask(PK_BODY_ask_faces, block)[2], {1, 0, 1e-7});
  const PK_CLASS_t owner = PK_CLASS_body;
  const PK_ATTRIB_field_t fields[] = {PK_ATTRIB_field_string, PK_ATTRIB_field_integer};
  const PK_ATTDEF_sf_t form{"LAYER", PK_ATTRIB_class_single, 1, &owner, 2, fields};
  const PK_ATTDEF_t layer = Get(PK_ATTDEF_create, &form);
  const int numbers[] = {-7, 100000};
  ASSERT_OK(PK_ATTRIB_set_ints(Get(PK_ATTRIB_create_empty, block, layer), 1, 2, numbers));
  const PK_ASSEMBLY_t model = Model(block);
  for (const PK_BODY_t body : BodiesOf({model})) ExpectValid(body);

  for (const PK_transmit_format_t format : kFormats) {
    const Tags parts = Received(Transmitted({model}, format));
    ASSERT_EQ(parts.size(), 1u);
    ExpectSameBox(BoxOf(parts[0]), kModelBox, 1e-9);
    ExpectSameBox(BoxOf(Get(PK_ASSEMBLY_make_level_assembly, parts[0])), kModelBox, 1e-9);
    const Tags bodies = BodiesOf(parts);
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_NEAR(AmountOf(bodies[0]), 6, 1e-9);
    EXPECT_NEAR(AmountOf(bodies[1]), 4, 1e-9);
    const PK_VERTEX_t acorn = Ask(PK_BODY_ask_vertices, bodies[2]).at(0);
    EXPECT_EQ(TypeOf(bodies[2]), PK_BODY_type_minimum);
    EXPECT_EQ(Get(PK_POINT_ask_part, Get(PK_VERTEX_ask_point, acorn)), bodies[2]);

    EXPECT_EQ(NameOf(bodies[0]), name);
    EXPECT_EQ(ColourOf(bodies[0]), (std::vector{0.25, 0.5, 1.0}));
    EXPECT_EQ(ColourOf(Ask(PK_BODY_ask_faces, bodies[0])[2]), (std::vector{1.0, 0.0, 1e-7}));
    int count = 0, *values = nullptr;
    ASSERT_OK(PK_ENTITY_ask_attribs(bodies[0], layer, &count, &values));
    ASSERT_OK(PK_ATTRIB_ask_ints(Take(count, values).at(0), 1, &count, &values));
    EXPECT_EQ(Take(count, values), (std::vector{-7, 100000}));
  }
}

TEST_F(Transmit, LeavesOutAColourThatIsNoColourAndSaysWhose) {
  const PK_BODY_t block = Block({1, 2, 3});
  SetName(block, "Pin");
  SetColour(block, {0.25, 0.5, 1});
  SetColour(Ask(PK_BODY_ask_faces, block)[2], {0.75, 0.5, 1});
  const std::string sound = Transmitted({block});
  ASSERT_NE(sound.find(" .25 .5 1 "), std::string::npos);
  ASSERT_NE(sound.find(" .75 .5 1 "), std::string::npos);
  const std::string file =
      ReplaceAll(ReplaceAll(sound, " .25 .5 1 ", " nan .5 1 "), " .75 .5 1 ", " .75 inf 1 ");

  const Tags parts = Received(file);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_NEAR(AmountOf(parts[0]), 6, 1e-9);
  EXPECT_TRUE(ColourOf(parts[0]).empty());
  EXPECT_TRUE(ColourOf(Ask(PK_BODY_ask_faces, parts[0])[2]).empty());
  std::vector<std::string> notes(Get<int>(PK_PART_ask_receive_notes));
  for (int i = 0; i < std::ssize(notes); ++i)
    notes[i] = Get<const char*>(PK_PART_ask_receive_note, i);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0],
            "The colour of body \"Pin\" is not a colour (nan, 0.5, 1), so it is left out.");
  EXPECT_EQ(notes[1],
            "The colour of body \"Pin\" is not a colour (0.75, inf, 1), so it is left out.");
  // A sound file leaves nothing out.
  Received(sound);
  EXPECT_EQ(Get<int>(PK_PART_ask_receive_notes), 0);
}

PK_ATTDEF_t MakeLayer() {
  const PK_CLASS_t owner = PK_CLASS_body;
  const PK_ATTRIB_field_t field = PK_ATTRIB_field_integer;
  const PK_ATTDEF_sf_t form{"LAYER", PK_ATTRIB_class_single, 1, &owner, 1, &field};
  return Get(PK_ATTDEF_create, &form);
}

// Blocks of volume 1, 2 and 3: a name on the first, a colour and layer 7 on the second, and a
// name, a face's colour and layer 9 on the third.
Tags AttributedBlocks(PK_ATTDEF_t layer) {
  const auto setLayer = [&](PK_BODY_t body, int value) {
    ASSERT_OK(PK_ATTRIB_set_ints(Get(PK_ATTRIB_create_empty, body, layer), 0, 1, &value));
  };
  const Tags blocks{Block({1, 1, 1}), Block({1, 1, 2}), Block({1, 1, 3})};
  SetName(blocks[0], "Zahnrad Ä");
  SetColour(blocks[1], {0.25, 0.5, 1});
  setLayer(blocks[1], 7);
  SetName(blocks[2], "Pin");
  SetColour(Ask(PK_BODY_ask_faces, blocks[2])[1], {1, 0, 0});
  setLayer(blocks[2], 9);
  return blocks;
}

// Bodies are written apart and then joined: a definition is written where it is first used, once,
// and the attributes of each body stay its own.
TEST_F(Transmit, KeepsTheAttributesOfEachOfSeveralBodies) {
  const PK_ATTDEF_t layer = MakeLayer();
  const Tags blocks = AttributedBlocks(layer);

  for (const PK_transmit_format_t format : kFormats) {
    const std::string file = Transmitted(blocks, format);
    if (format == PK_transmit_format_text) {
      const std::string text = ReplaceAll(file, "\n", "");
      for (const std::string_view name : {"LAYER", "TYSA_NAME", "TYSA_UNAME"}) {
        int count = 0;
        for (auto at = text.find(name); at != text.npos; at = text.find(name, at + 1)) ++count;
        EXPECT_EQ(count, 1) << name;
      }
    }
    const Tags bodies = BodiesOf(Received(file));
    ASSERT_EQ(bodies.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(AmountOf(bodies[i]), i + 1, 1e-9);
    EXPECT_EQ(NameOf(bodies[0]), "Zahnrad Ä");
    EXPECT_EQ(NameOf(bodies[1]), "");
    EXPECT_EQ(NameOf(bodies[2]), "Pin");
    EXPECT_EQ(ColourOf(bodies[1]), (std::vector{0.25, 0.5, 1.0}));
    EXPECT_EQ(ColourOf(Ask(PK_BODY_ask_faces, bodies[2])[1]), (std::vector{1.0, 0.0, 0.0}));
    for (const auto& [body, expected] :
         {std::pair(bodies[0], std::vector<int>{}), {bodies[1], {7}}, {bodies[2], {9}}}) {
      int count = 0, *values = nullptr;
      ASSERT_OK(PK_ENTITY_ask_attribs(body, layer, &count, &values));
      const std::vector<int> attributes = Take(count, values);
      std::vector<int> found;
      if (!attributes.empty()) {
        ASSERT_OK(PK_ATTRIB_ask_ints(attributes[0], 0, &count, &values));
        found = Take(count, values);
      }
      EXPECT_EQ(found, expected);
    }
  }
}

// Past node 32767 a binary pointer takes two shorts.
TEST_F(Transmit, PutsManyPartsUnderOneAssembly) {
  const Tags many(20'000, Block({1, 1, 1}));
  const Tags parts = Received(Transmitted(many, PK_transmit_format_binary));
  EXPECT_EQ(Ask(PK_ASSEMBLY_ask_instances, parts.at(0)).size(), many.size());

  const PK_INSTANCE_sf_t cycle{parts[0], PK_ENTITY_null, parts[0]};
  PK_INSTANCE_t instance = 0;
  EXPECT_EQ(PK_INSTANCE_create(&cycle, &instance), PK_ERROR_cyclic_assembly);
}

// Nodes are formatted in pieces on several threads; a loop within a loop runs on one, which gives
// the bytes to compare with. Blocks of several sizes give pieces of several lengths.
TEST_F(Transmit, FormatsInPiecesToTheBytesOfOneThread) {
  Tags parts{Model(Block({1, 2, 3}))};
  for (int i = 1; i <= 40; ++i) parts.push_back(Block({1, 1.0 / i, 3.0 * i}));
  for (const PK_transmit_format_t format : kFormats) {
    const std::string spread = Transmitted(parts, format);
    std::string alone;
    ParallelFor(2, [&](std::size_t i) {
      if (i == 0) alone = Transmitted(parts, format);
    });
    EXPECT_GT(spread.size(), 100'000u);
    EXPECT_EQ(spread, alone) << format;
    EXPECT_EQ(Received(spread).size(), 1u);
  }

  // Text is in lines of 80, but for the spaces at the end of a line, which start the next one.
  const std::string text = Transmitted(parts);
  std::string_view rest = text;
  rest.remove_prefix(rest.find('\n', rest.find("**END_OF_HEADER")) + 1);
  for (std::size_t number = 1; !rest.empty(); ++number) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(line.size() + 1);
    ASSERT_LE(line.size(), 80u) << number;
    if (rest.empty()) break;
    EXPECT_GE(line.size() + rest.find_first_not_of(' '), 80u) << number;
    if (line.find_first_not_of(' ') != line.npos) {
      EXPECT_NE(line.back(), ' ') << number;
    }
  }
}

TEST_F(Transmit, RefusesDamageAndKeepsNothingOfIt) {
  const std::string sound = ReplaceAll(Transmitted({Model(Block({1, 2, 3}))}), "\n", "");
  const std::string data = sound.substr(sound.find("T51 :"));
  const PK_PARTITION_t partition = Get(PK_SESSION_ask_curr_partition);
  const Tags before = Ask(PK_PARTITION_ask_bodies, partition);
  const struct {
    const char* name;
    std::string file;
    PK_ERROR_code_t code = PK_ERROR_corrupt_file;
  } cases[] = {
      {"empty", ""},
      {"header only", "**ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"},
      {"cut short", data.substr(0, data.size() / 2)},
      {"no terminator", data.substr(0, data.size() - 4)},
      {"a vertex moved", ReplaceAll(data, " 1 2 3 ", " 1 2 4 ")},
      {"not a number", ReplaceAll(data, " 1 2 3 ", " 1 nan 3 ")},
      {"another schema", ReplaceAll(data, "_13006", "_12006"), PK_ERROR_unknown_schema},
      {"machine's own neutral binary", std::string("PS\0\1", 4), PK_ERROR_unknown_schema},
  };
  for (const auto& row : cases) EXPECT_EQ(TryReceive(row.file), row.code) << row.name;
  EXPECT_EQ(Ask(PK_PARTITION_ask_bodies, partition), before);
  EXPECT_OK(TryReceive(data));
}

// A face turned over without its loops: where they bound a piece of a plane, cylinder or cone,
// they run the wrong way round its normal, as nothing else in the file can tell.
TEST_F(Transmit, RefusesAFaceWhoseLoopsRunTheWrongWayRoundItsNormal) {
  const struct {
    const char* name;
    PK_SURF_t surface;
  } cases[] = {{"plane", Plane({})},
               {"piece of a cylinder", Cylinder({}, 0.5)},
               {"piece of a cone", Cone({}, 0.5, 0.3)}};
  // Tidied, its edges are lines and circles.
  for (const auto& [name, surface] : cases)
    for (const bool tidied : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (tidied ? ", tidied" : ""));
      const PK_BODY_t sheet = Sheet(surface, {Rectangle({0, 0}, {1, 1})});
      if (tidied) Tidy(sheet);
      std::string data = ReplaceAll(Transmitted({sheet}), "\n", "");
      data.erase(0, data.find("T51 :"));
      EXPECT_OK(TryReceive(data));
      // The first sign in a face's node is its sense.
      const std::size_t sense = data.find('+', data.find(" 14 255 "));
      ASSERT_NE(sense, std::string::npos);
      data[sense] = '-';
      EXPECT_EQ(TryReceive(data), PK_ERROR_corrupt_file);
      EXPECT_NE(std::string_view(PK_ERROR_ask_last_message()).find("wrong way round its normal"),
                std::string_view::npos)
          << PK_ERROR_ask_last_message();
    }
}

// A damaged digit can throw a spline's inner vertex far out of the model; its edges and vertices
// stay as they were, so only the vertex itself can tell.
TEST_F(Transmit, RefusesASplineVertexOutsideTheSizeBox) {
  // A quadratic patch over the unit square that rises to a quarter at its middle vertex.
  std::vector<double> vertices;
  for (const double y : {0.0, 0.5, 1.0})
    for (const double x : {0.0, 0.5, 1.0}) vertices.insert(vertices.end(), {x, y, 0});
  vertices[3 * 4 + 2] = 0.25;
  double knots[] = {0, 1};
  int multiplicities[] = {3, 3};
  const PK_KNOTS_sf_t way{2, 3, 2, knots, multiplicities, false, false};
  const PK_BSURF_sf_t form{way, way, 3, false, vertices.data()};
  const PK_BODY_t sheet = Sheet(Get(PK_BSURF_create, &form), {Rectangle({0, 0}, {1, 1})});
  std::string sound = ReplaceAll(Transmitted({sheet}), "\n", "");
  sound.erase(0, sound.find("T51 :"));
  ASSERT_NE(sound.find(" .5 .5 .25 "), std::string::npos);
  EXPECT_OK(TryReceive(sound));
  EXPECT_EQ(TryReceive(ReplaceAll(sound, " .5 .5 .25 ", " -9e18 .5 .25 ")), PK_ERROR_corrupt_file);
}

// A damaged vertex of a face's curve throws the edge far out of the model between ends that stay
// where they were.
TEST_F(Transmit, RefusesAnEdgeThatLeavesTheSizeBoxBetweenItsEnds) {
  // A unit square whose bottom side bows up to a tenth, through the vertex (.5, .2).
  Tags sides = Rectangle({0, 0}, {1, 1});
  sides[0] = Polynomial({{0, 0, 0}, {1, 0.4, 0}, {0, -0.4, 0}});
  std::string sound = ReplaceAll(Transmitted({Sheet(Plane({}), {sides})}), "\n", "");
  sound.erase(0, sound.find("T51 :"));
  ASSERT_NE(sound.find(" .5 .2 "), std::string::npos) << sound;
  ExpectRefusedOnceChanged(sound, " .5 .2 ", " .5 -9e5 ", "leaves the size box");
}

// A damaged vertex of one fin's curve takes it away from its partner, while the ends of both
// stay where they were: the edge is no longer one edge.
TEST_F(Transmit, RefusesAnEdgeWhoseFinsPartBetweenItsEnds) {
  // Two squares at right angles that share the x axis; on the first it is drawn as a quadratic,
  // straight through the vertex (.5, 0), on the second as a line.
  Tags first = Rectangle({0, 0}, {1, 1});
  first[0] = Polynomial({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  const Sewn sewn = Sew(
      {Sheet(Plane({}), {first}), Sheet(Plane({.axis = {0, 1, 0}}), {Rectangle({0, 0}, {1, 1})})});
  ASSERT_EQ(sewn.sewn.size(), 1u);
  std::string sound = ReplaceAll(Transmitted(sewn.sewn), "\n", "");
  sound.erase(0, sound.find("T51 :"));
  ASSERT_NE(sound.find(" .5 0 "), std::string::npos) << sound;
  ASSERT_EQ(sound.find(" .5 0 "), sound.rfind(" .5 0 ")) << sound;
  ExpectRefusedOnceChanged(sound, " .5 0 ", " .5 .3 ", "parts from its partner");
}

// Damage to the axis of a spun surface, which no formula inverts, takes it away from the vertices
// and edges of its face, while the edges' own curves still meet their vertices. Such a file is
// read, as real files with vertices a little off their faces are, but nothing is written from it
// that would carry the fault on.
TEST_F(Transmit, WritesNoVertexOffItsFaceOnASurfaceOfAnyKind) {
  // A quarter-radian strip of a drum of radius 1 about an axis through (.125, 0, 0), bounded by
  // two arcs and two lines of its own.
  const Vec3 base{0.125, 0, 0};
  PK_SURF_t spun = 0;
  ASSERT_OK(PK_CURVE_spin_2(Polynomial({base + Vec3{1, 0, 0.5}, {0, 0, 1}}), {ToC(base), {0, 0, 1}},
                            &spun));
  const Vec3 side = base + Vec3{std::cos(0.25), std::sin(0.25), 0.5};
  const PK_CURVE_t curves[] = {Circle({base + Vec3{0, 0, 0.5}}, 1), Line(side, {0, 0, 1}),
                               Circle({base + Vec3{0, 0, 1.5}}, 1),
                               Line(base + Vec3{1, 0, 0.5}, {0, 0, 1})};
  const PK_INTERVAL_t intervals[] = {{0, 0.25}, {0, 1}, {0, 0.25}, {0, 1}};
  const int loops[] = {0, 0, 0, 0};
  const PK_SURF_trim_data_t data{4, curves, intervals, loops};
  PK_BODY_t sheet = 0;
  PK_SURF_trim_state_t state = 0;
  ASSERT_OK(PK_SURF_make_sheet_trimmed(spun, &data, 1e-7, &sheet, &state));
  ASSERT_EQ(state, PK_SURF_trim_state_ok);
  for (const PK_EDGE_t edge : Ask(PK_BODY_ask_edges, sheet))
    ASSERT_OK(PK_EDGE_reset_precision(edge));
  std::string sound = ReplaceAll(Transmitted({sheet}), "\n", "");
  sound.erase(0, sound.find("T51 :"));
  ASSERT_EQ(sound.find(" .125 0 0 "), sound.rfind(" .125 0 0 ")) << sound;
  ASSERT_OK(PK_PART_check_transmit(1, &sheet));
  // The axis moves sideways by a millimetre, and the far side of the strip by about a quarter.
  const Tags damaged = Received(ReplaceAll(sound, " .125 0 0 ", " .125 .001 0 "));
  ASSERT_EQ(damaged.size(), 1u);
  EXPECT_EQ(PK_PART_check_transmit(1, damaged.data()), PK_ERROR_corrupt_file);
  EXPECT_NE(std::string_view(PK_ERROR_ask_last_message()).find("its vertex is off its face"),
            std::string_view::npos)
      << PK_ERROR_ask_last_message();
}

// A chain of assemblies deeper than any real one is refused for its depth, not as a cycle. The
// block at the foot is a level of its own.
TEST_F(Transmit, RefusesAnAssemblyNestedTooDeeplyAndSaysSo) {
  for (const int levels : {199, 200}) {
    SCOPED_TRACE(levels);
    PK_PART_t part = Block({1, 1, 1});
    for (int level = 0; level < levels; ++level) {
      const PK_ASSEMBLY_t above = Get(PK_ASSEMBLY_create_empty);
      Place(above, part, {});
      part = above;
    }
    const PK_ERROR_code_t code = TryReceive(Transmitted({part}));
    if (levels == 199) {
      EXPECT_OK(code);
      continue;
    }
    EXPECT_EQ(code, PK_ERROR_corrupt_file);
    EXPECT_NE(std::string_view(PK_ERROR_ask_last_message()).find("nested more than 200 levels"),
              std::string_view::npos)
        << PK_ERROR_ask_last_message();
  }
}

// A sheet whose middle point lies beyond the size box, which only the receive checks.
PK_BODY_t FarSheet() {
  std::vector<double> vertices;
  for (const double y : {0.0, 0.5, 1.0})
    for (const double x : {0.0, 0.5, 1.0}) vertices.insert(vertices.end(), {x, y, 0});
  vertices[3 * 4 + 2] = 2e4;
  double knots[] = {0, 1};
  int multiplicities[] = {3, 3};
  const PK_KNOTS_sf_t way{2, 3, 2, knots, multiplicities, false, false};
  const PK_BSURF_sf_t form{way, way, 3, false, vertices.data()};
  return Sheet(Get(PK_BSURF_create, &form), {Rectangle({0, 0}, {1, 1})});
}

// The same vertex, where damage put it before the body was written: a transmit that checks writes
// nothing that its receive would refuse, and says why, as the check of the parts alone does.
TEST_F(Transmit, WritesNothingThatWouldNotReadBackWhenAskedToCheck) {
  const PK_BODY_t far = FarSheet();
  const PK_BODY_t block = Block({1, 2, 3});
  EXPECT_EQ(TryReceive(Transmitted({far})), PK_ERROR_corrupt_file);

  EXPECT_EQ(PK_PART_check_transmit(1, &far), PK_ERROR_corrupt_file);
  EXPECT_NE(std::string_view(PK_ERROR_ask_last_message()).find("outside the size box"),
            std::string_view::npos)
      << PK_ERROR_ask_last_message();
  const PK_BODY_t both[] = {block, far};
  EXPECT_EQ(PK_PART_check_transmit(2, both), PK_ERROR_corrupt_file);
  EXPECT_OK(PK_PART_check_transmit(1, &block));
  // Small parts are checked once their file is written, large ones while it is: a flat sheet of
  // 60 by 50 vertices holds enough numbers for the second.
  constexpr int kAcross = 60, kUp = 50;
  std::vector<double> grid, knotsAcross, knotsUp;
  std::vector<int> endsAcross(kAcross, 1), endsUp(kUp, 1);
  for (int j = 0; j < kUp; ++j)
    for (int i = 0; i < kAcross; ++i)
      grid.insert(grid.end(), {i / (kAcross - 1.0), j / (kUp - 1.0), 0});
  for (int i = 0; i < kAcross; ++i) knotsAcross.push_back(i / (kAcross - 1.0));
  for (int j = 0; j < kUp; ++j) knotsUp.push_back(j / (kUp - 1.0));
  endsAcross.front() = endsAcross.back() = endsUp.front() = endsUp.back() = 2;
  const PK_KNOTS_sf_t across{1,     kAcross, kAcross, knotsAcross.data(), endsAcross.data(),
                             false, false};
  const PK_KNOTS_sf_t up{1, kUp, kUp, knotsUp.data(), endsUp.data(), false, false};
  const PK_BSURF_sf_t gridForm{across, up, 3, false, grid.data()};
  const PK_BODY_t large = Sheet(Get(PK_BSURF_create, &gridForm), {Rectangle({0, 0}, {1, 1})});
  const PK_BODY_t largeAndFar[] = {large, far};
  const PK_BODY_t largeAndBlock[] = {large, block};
  const Tags before = Ask(PK_PARTITION_ask_bodies, Get(PK_SESSION_ask_curr_partition));
  for (const PK_transmit_format_t format : kFormats) {
    const PK_PART_transmit_o_t checked{.format = format, .check = 1};
    const std::size_t kept = TransmittedCount();
    EXPECT_EQ(PK_PART_transmit(2, both, "both", &checked), PK_ERROR_corrupt_file);
    EXPECT_EQ(PK_PART_transmit(2, largeAndFar, "large", &checked), PK_ERROR_corrupt_file);
    EXPECT_EQ(TransmittedCount(), kept);
    EXPECT_OK(PK_PART_transmit(1, &block, "block", &checked));
    EXPECT_OK(PK_PART_transmit(2, largeAndBlock, "large", &checked));
    EXPECT_EQ(TransmittedCount(), kept + 2);
  }
  // The checks leave nothing of what they read in the session.
  EXPECT_EQ(Ask(PK_PARTITION_ask_bodies, Get(PK_SESSION_ask_curr_partition)), before);
}

// On one thread the bodies are written straight into the table and the check reads once the
// nodes are gone, where several threads write them apart and check alongside: the same bytes,
// and nothing kept of what does not read back. The child runs the test again on one thread, with
// the bytes of several to compare.
TEST_F(TransmitDeathTest, WritesOnOneThreadWhatSeveralWriteAndChecksItAsWell) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr const char* kExpected = "QUILMORA_TEST_SEVERAL_THREADS_WROTE";
  const char* expected = std::getenv(kExpected);
  if (!expected && ParallelWidth() < 2) GTEST_SKIP() << "this process runs one thread";
  const PK_ATTDEF_t layer = MakeLayer();
  Tags parts = AttributedBlocks(layer);
  const PK_BODY_t block = Block({1, 2, 3});
  SetColour(block, {1, 0.5, 0});
  parts.push_back(Model(block));
  const PK_BODY_t far = FarSheet();
  const auto written = [&] {
    std::string all;
    for (const PK_transmit_format_t format : kFormats) all += Transmitted(parts, format, true);
    return all;
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("several-threads-" + std::to_string(getpid()));
  if (!expected) {
    const std::string several = written();
    ASSERT_GT(several.size(), 10'000u);
    std::ofstream(file, std::ios::binary) << several;
    setenv(kExpected, file.c_str(), 1);
    setenv("QUILMORA_THREADS", "1", 1);
  }
  const auto onOneThread = [&] {
    if (ParallelWidth() != 1) std::_Exit(2);
    std::ifstream in(expected, std::ios::binary);
    const std::string several{std::istreambuf_iterator<char>(in), {}};
    if (written() != several) std::_Exit(3);
    const PK_BODY_t both[] = {block, far};
    for (const PK_transmit_format_t format : kFormats) {
      const PK_PART_transmit_o_t checked{.format = format, .check = 1};
      const std::size_t kept = TransmittedCount();
      if (PK_PART_transmit(2, both, "both", &checked) != PK_ERROR_corrupt_file) std::_Exit(4);
      if (TransmittedCount() != kept) std::_Exit(5);
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(onOneThread(), testing::ExitedWithCode(0), "");
  unsetenv(kExpected);
  unsetenv("QUILMORA_THREADS");
  std::filesystem::remove(file);
}

// The machine's own binary is neutral binary in the writer's byte order, with a longer length of
// the version text; a big-endian writer's differs from neutral binary only in that.
std::string AsMachineBinary(const std::string& neutral) {
  const std::size_t mark = neutral.find(std::string("PS\0\0", 4));
  EXPECT_NE(mark, std::string::npos);
  return neutral.substr(0, mark) + "B" + std::string(2, '\0') + neutral.substr(mark + 4);
}

// Reals are the shortest digits that read back, in fixed or exponent form, whichever is shorter,
// without leading zeros or a plus. Whole numbers take a shorter road to the same digits.
TEST_F(Transmit, WritesRealsInTheirShortestForm) {
  const std::pair<PK_VECTOR_t, std::string_view> cases[] = {
      {{100000, -120, 0.5}, " 1e5 -120 .5 "},
      {{99999, 1200000, 123456789012345}, " 99999 1200000 123456789012345 "},
      {{-0.25, 1e-8, 9007199254740992}, " -.25 1e-8 9007199254740992 "},
      {{-1e15, 1e20, -0.0}, " -1e15 1e20 0 "},
      {{1e15 + 3, 2.5e-300, -7}, " 1000000000000003 2.5e-300 -7 "},
  };
  for (const auto& [position, expected] : cases) {
    const PK_POINT_t point = Get(PK_POINT_create, position);
    std::string text = Transmitted({Get(PK_POINT_make_minimum_body, point)});
    std::erase(text, '\n');  // Lines are broken anywhere, even inside a number.
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

TEST_F(Transmit, ReadsBinaryInTheByteOrderOfItsWriter) {
  const std::string machine =
      AsMachineBinary(Transmitted({Block({1, 2, 3})}, PK_transmit_format_binary));
  const Tags parts = Received(machine);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_NEAR(AmountOf(BodiesOf(parts).at(0)), 6, 1e-9);
  EXPECT_EQ(TryReceive(machine.substr(0, machine.size() - 4)), PK_ERROR_corrupt_file);
}

// Not every changed byte can be noticed, but none may crash, hang or give another kind of error.
TEST_F(Transmit, SurvivesAnyChangedByte) {
  const PK_BODY_t band = Sheet(Torus({}, 2, 1), {Rectangle({0, 1}, {kTwoPi, 2})});
  const Tags parts{Model(Block({1, 2, 3})), band};
  std::mt19937 random(1);
  const std::string binary = Transmitted(parts, PK_transmit_format_binary);
  for (const std::string& sound : {Transmitted(parts), binary, AsMachineBinary(binary)}) {
    int refused = 0;
    for (int i = 0; i < 1000; ++i) {
      std::string file = sound;
      file[random() % file.size()] = "0123456789-? \0\1\xff"[random() % 16];
      const PK_ERROR_code_t code = TryReceive(file);
      refused += code != PK_ERROR_no_errors;
      EXPECT_TRUE(!code || code == PK_ERROR_corrupt_file || code == PK_ERROR_unknown_schema)
          << code;
    }
    EXPECT_GT(refused, 100);
  }
}

}  // namespace
}  // namespace quilmora::test
