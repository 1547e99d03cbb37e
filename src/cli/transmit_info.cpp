// transmit_info.cpp: `quilmora info` for a transmit file: counts and measures in millimetres, with
// every instance counted where it is placed.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <quilmora/kernel.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "cli/commands.h"
#include "cli/info_sections.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "common/vec.h"
#include "os/files.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora::cli {
namespace {

// The kernel works in metres. Boxes and offsets are multiplied by this once, areas twice and
// volumes three times: a cube of 0.01 m has 1e-6 m3, which becomes 1000 mm3.
constexpr double kMillimetres = 1000;
constexpr double kFullAccuracy = 1;

// The kernel's message is copied here, at the point of failure, so it still reads correctly in
// RunTransmitInfo after unwinding has stopped the session.
struct KernelFailure : std::runtime_error {
  explicit KernelFailure(PK_ERROR_code_t errorCode)
      : std::runtime_error(PK_ERROR_ask_last_message()), code(errorCode) {}

  PK_ERROR_code_t code;
};

// False if there was nothing to measure.
bool Check(PK_ERROR_code_t code) {
  // A zero mass is an answer and not a failure, so it does not throw. Callers that need to tell
  // the two apart use the result, as FaceBox does.
  if (code != PK_ERROR_no_errors && code != PK_ERROR_mass_eq_0) throw KernelFailure(code);
  return code == PK_ERROR_no_errors;
}

// ask(&count, &array) is a kernel call that lists tags.
template <class Ask>
std::vector<PK_ENTITY_t> Tags(Ask&& ask) {
  int count = 0;
  PK_ENTITY_t* array = nullptr;
  Check(ask(&count, &array));
  // The returned vector is built before this runs, so the tags are copied out before the kernel's
  // array is freed. Callers never own kernel memory.
  const ScopeExit release([&] { PK_MEMORY_free(array); });
  return {array, array + count};
}

// Volume and area are in the kernel's units for a single part; only the total that Describe adds
// up is in millimetres.
struct Figures {
  std::uint64_t solids = 0, sheets = 0, wires = 0, faces = 0, instances = 0;
  double volume = 0, area = 0;

  // `scale` is a factor on lengths, so counts ignore it: with 2, a part adds four times its area
  // and eight times its volume. Describe uses the same step to change units.
  void Add(const Figures& part, double scale) {
    solids += part.solids;
    sheets += part.sheets;
    wires += part.wires;
    faces += part.faces;
    instances += part.instances;
    volume += part.volume * scale * scale * scale;
    area += part.area * scale * scale;
  }
};

// A rotation keeps each matrix row at length 1, so the length of the first row is the scale: a row
// of 0, -2, 0 gives 2. That one number stands for all axes, and no transform means 1.
double ScaleOf(PK_TRANSF_t transf) {
  if (transf == PK_ENTITY_null) return 1;
  PK_TRANSF_sf_t form;
  Check(PK_TRANSF_ask(transf, &form));
  return Length(Vec3{form.matrix[0][0], form.matrix[0][1], form.matrix[0][2]});
}

// Gives the body's figures in kernel units, unplaced. A body counts as a wire because it has no
// faces, whatever its type; one that has faces but is neither solid nor sheet raises none of the
// three counts.
Figures BodyFigures(PK_BODY_t body) {
  PK_BODY_type_t type = 0;
  Check(PK_BODY_ask_type(body, &type));
  const auto faces = Tags([&](int* n, int** tags) { return PK_BODY_ask_faces(body, n, tags); });
  Figures figures{.solids = type == PK_BODY_type_solid,
                  .sheets = type == PK_BODY_type_sheet,
                  .wires = faces.empty(),
                  .faces = faces.size()};
  // For a solid the first result is the volume and the second the area. Faces are measured on
  // their own, so there the first result is already the area, and the volume stays 0.
  if (figures.solids) {
    Check(PK_TOPOL_eval_mass_props(1, &body, kFullAccuracy, &figures.volume, &figures.area));
  } else {
    Check(PK_TOPOL_eval_mass_props(static_cast<int>(faces.size()), faces.data(), kFullAccuracy,
                                   &figures.area, nullptr));
  }
  return figures;
}

// Measures each part once, however often it is placed.
const Figures& PartFigures(PK_PART_t part, std::map<PK_PART_t, Figures>& known) {
  // A map keeps its elements in place when others are inserted, so the references given out stay
  // valid while the recursion adds more parts.
  if (const auto found = known.find(part); found != known.end()) return found->second;
  PK_CLASS_t partClass = PK_CLASS_null;
  Check(PK_ENTITY_ask_class(part, &partClass));
  if (partClass == PK_CLASS_body) return known[part] = BodyFigures(part);

  Figures figures;
  // Figures multiply on the way up. If an assembly places one solid three times, it has 3 solids
  // and 3 instances; an outer one that places it twice has 6 solids and 2 * 3 + 2 = 8 instances.
  for (const PK_INSTANCE_t instance :
       Tags([&](int*n, int**tags) { return PK_ASSEMBLY_ask_instances(part, n, tags); })) {
    PK_INSTANCE_sf_t form;
    Check(PK_INSTANCE_ask(instance, &form));
    figures.Add(PartFigures(form.part, known), ScaleOf(form.transf));
    ++figures.instances;
  }
  return known[part] = figures;
}

using Json = nlohmann::ordered_json;

// A corner or an origin in millimetres, to the 0.005 mm that the box promises.
double Rounded(double value) { return std::round(value * 1000) / 1000 + 0.0; }

// Six numbers, the low corner's x, y, z and then the high corner's, or null for an empty box.
// Print reads them by these positions and tests for the null.
Json Corners(const Box3& box) {
  if (box.IsEmpty()) return nullptr;
  Json corners = Json::array();
  for (const Vec3& corner : {box.low, box.high})
    for (int axis = 0; axis < 3; ++axis) corners.push_back(Rounded(corner[axis]));
  return corners;
}

// Already in millimetres, unlike Figures, so callers must not scale it again. A part with nothing
// to measure gives the default box, which adds nothing to a total.
Box3 FaceBox(PK_PART_t part) {
  PK_BOX_t found;
  if (!Check(PK_PART_find_face_box(part, &found))) return {};
  return {Vec3{found.low.x, found.low.y, found.low.z} * kMillimetres,
          Vec3{found.high.x, found.high.y, found.high.z} * kMillimetres};
}

// Our import puts the layer on bodies and faces under this definition; the add-in's looks
// attribute carries one too.
std::optional<int> LayerOf(PK_ENTITY_t entity) {
  // The looks attribute wins; the other definition is asked only if that one carries no layer.
  if (const std::optional<int> layer = translation::GetVisualAttributes(entity).layer) return layer;
  PK_ATTDEF_t definition = PK_ENTITY_null;
  Check(PK_ATTDEF_find("VIVA_LAYER", &definition));
  // A session in which nothing has brought in this definition has no such attributes to look for.
  if (!definition) return std::nullopt;
  const auto attributes =
      Tags([&](int* n, int** tags) { return PK_ENTITY_ask_attribs(entity, definition, n, tags); });
  if (attributes.empty()) return std::nullopt;
  int count = 0;
  int* values = nullptr;
  // Only the first attribute and the first integer of its field 0 count.
  Check(PK_ATTRIB_ask_ints(attributes.front(), 0, &count, &values));
  const ScopeExit release([&] { PK_MEMORY_free(values); });
  // A negative layer is none.
  return count > 0 && values[0] >= 0 ? std::optional(values[0]) : std::nullopt;
}

const char* KindName(PK_BODY_type_t type) {
  switch (type) {
    case PK_BODY_type_solid:
      return "solid";
    case PK_BODY_type_sheet:
      return "sheet";
    case PK_BODY_type_wire:
      return "wire";
    case PK_BODY_type_minimum:
    case PK_BODY_type_acorn:
      return "points";
    default:
      return "general";
  }
}

// A body as it stands in its own part, before any instance moves it. Real files colour faces
// rather than bodies, so a body whose faces share one colour takes it.
Json DescribeBody(PK_BODY_t body, const Figures& figures) {
  const translation::VisualAttributes looks = translation::GetVisualAttributes(body);
  std::optional<Rgb> colour = looks.colour;
  std::set<std::string> faceColours;
  // Each colour shown with the faces that show it, numbered from 1 in the body's order; a face
  // without a colour of its own shows the body's.
  std::map<std::string, std::vector<int>> facesByColour;
  // The body's own layer comes first; without one, the first face in the body's order that has a
  // layer supplies it.
  std::optional<int> layer = LayerOf(body);
  int number = 0;
  for (const PK_FACE_t face :
       Tags([&](int*n, int**tags) { return PK_BODY_ask_faces(body, n, tags); })) {
    ++number;
    const std::optional<Rgb> own = translation::GetVisualAttributes(face).colour;
    // This set takes only the faces' own colours, while the map below also takes the body's. With
    // a red body and only face 4 blue of four, the set holds blue alone, but the map has red for
    // 1, 2, 3 and blue for 4.
    if (own) faceColours.insert(ColourText(*own));
    if (const std::optional<Rgb> shown = own ? own : colour)
      facesByColour[ColourText(*shown)].push_back(number);
    if (!layer) layer = LayerOf(face);
  }
  PK_BODY_type_t type = 0;
  Check(PK_BODY_ask_type(body, &type));
  // `figures` comes in kernel units, so the volume is converted here, while FaceBox has converted
  // the box already. Print relies on these keys and on null for what is unknown.
  Json described{{"name", looks.name},
                 {"kind", KindName(type)},
                 {"colour", nullptr},
                 {"layer", layer ? Json(*layer) : Json(nullptr)},
                 {"faces", figures.faces},
                 {"volume", figures.volume * kMillimetres * kMillimetres * kMillimetres},
                 {"box", Corners(FaceBox(body))}};
  // A body with a colour of its own always takes this branch, so "face colours" appears only where
  // the faces disagree and the body says nothing.
  if (const std::optional<Rgb> shown = ShownBodyColour(body)) {
    described["colour"] = ColourText(*shown);
  } else if (faceColours.size() > 1) {
    described["face colours"] = faceColours;
  }
  // One colour for all says nothing more than the body's.
  const bool allAlike = facesByColour.size() == 1 &&
                        facesByColour.begin()->second.size() == static_cast<std::size_t>(number);
  // If 3 of 5 faces are red and nothing else is coloured, the body is shown as red, but 3 is not
  // 5, so the list is still given and tells which faces are meant.
  if (!facesByColour.empty() && !allAlike) described["faces by colour"] = facesByColour;
  if (!looks.shown) described["hidden"] = true;
  return described;
}

// Each body once, however often it is placed; each instance with where it puts its part.
struct Listing {
  Json bodies = Json::array();
  Json placements = Json::array();
  // What the kernel left out as it read the file, such as a colour that is no colour.
  Json notes = Json::array();
  // Parts already listed. The set is shared by all top-level parts, so a subassembly used twice
  // lists its own placements once, though Figures counts them for each use.
  std::set<PK_PART_t> seen;

  void Add(PK_PART_t part) {
    if (!seen.insert(part).second) return;
    PK_CLASS_t partClass = PK_CLASS_null;
    Check(PK_ENTITY_ask_class(part, &partClass));
    if (partClass == PK_CLASS_body) return bodies.push_back(DescribeBody(part, BodyFigures(part)));
    const std::string assembly = translation::GetVisualAttributes(part).name;
    for (const PK_INSTANCE_t instance :
         Tags([&](int*n, int**tags) { return PK_ASSEMBLY_ask_instances(part, n, tags); })) {
      PK_INSTANCE_sf_t form;
      Check(PK_INSTANCE_ask(instance, &form));
      // The row goes in before the part it places is visited, so an assembly's placement comes
      // ahead of those inside it. Names may be empty here; Print supplies the words for that.
      placements.push_back({{"name", translation::GetVisualAttributes(instance).name},
                            {"part", translation::GetVisualAttributes(form.part).name},
                            {"in", assembly},
                            {"placement", Placement(form.transf)}});
      Add(form.part);
    }
  }

  // Three rows of the matrix, the last column the move in millimetres.
  static Json Placement(PK_TRANSF_t transf) {
    // Starts as the identity, which stands when an instance has no transform.
    PK_TRANSF_sf_t form{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    if (transf != PK_ENTITY_null) Check(PK_TRANSF_ask(transf, &form));
    Json rows = Json::array();
    // Scaling by 1e6 around Rounded keeps nine decimals of the rotation, so noise such as 6e-17
    // becomes 0. The move is rounded to 0.001 mm. The matrix's fourth row is left out.
    for (int row = 0; row < 3; ++row)
      rows.push_back(
          {Rounded(form.matrix[row][0] * 1e6) / 1e6, Rounded(form.matrix[row][1] * 1e6) / 1e6,
           Rounded(form.matrix[row][2] * 1e6) / 1e6, Rounded(form.matrix[row][3] * kMillimetres)});
    return rows;
  }
};

// Strings come without the quotes that dump would add; a layer number 5 gives "5".
std::string OrDash(const Json& value) {
  if (value.is_null()) return "-";
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// Works only on finished values and makes no kernel call. Figures and box must already be in
// millimetres.
void Print(const Figures& figures, const Box3& box, const Listing& listing, bool json) {
  if (json) {
    const nlohmann::ordered_json all{
        {"solids", figures.solids},
        {"sheets", figures.sheets},
        {"wires", figures.wires},
        {"faces", figures.faces},
        {"instances", figures.instances},
        {"volume", figures.volume},
        {"area", figures.area},
        {"box", box.IsEmpty()
                    ? Json(nullptr)
                    : Json{box.low.x, box.low.y, box.low.z, box.high.x, box.high.y, box.high.z}},
        {"bodies", listing.bodies},
        {"placements", listing.placements},
        {"notes", listing.notes}};
    // Names come from the file and may not be valid UTF-8, on which dump throws by default; this
    // handler puts a replacement character there instead.
    return fmt::print("{}\n", all.dump(2, ' ', false, Json::error_handler_t::replace));
  }
  fmt::print("solids     {}\nsheets     {}\nwires      {}\nfaces      {}\n", figures.solids,
             figures.sheets, figures.wires, figures.faces);
  fmt::print("instances  {}{}\n", figures.instances,
             figures.instances > 0 ? "  (placements of parts in assemblies; each body is counted "
                                     "where it is placed)"
                                   : "  (no assembly: the bodies stand as they are)");
  fmt::print("volume     {:.8g} mm3\narea       {:.8g} mm2\n", figures.volume, figures.area);
  // The width of 11 lines the axis letters up with the labels above. An empty box prints no rows.
  for (int axis = 0; axis < 3 && !box.IsEmpty(); ++axis)
    fmt::print("{:<11}{:.3f} to {:.3f} mm\n", "xyz"[axis], Rounded(box.low[axis]),
               Rounded(box.high[axis]));
  if (!listing.bodies.empty()) fmt::print("bodies\n");
  // Counts named bodies too, so "(body 3)" is the third body listed, not the third without a name.
  int place = 0;
  for (const Json& body : listing.bodies) {
    // A body without a name goes by its place, as a loss names it.
    ++place;
    const std::string name = body["name"].get<std::string>();
    std::string colour = OrDash(body["colour"]);
    // DescribeBody sets this key only where the colour is null, so it replaces a dash and never a
    // real colour.
    if (body.contains("face colours"))
      colour =
          "faces " +
          fmt::format("{}", fmt::join(body["face colours"].get<std::vector<std::string>>(), " "));
    fmt::print("  {:<7} {}  colour {}  layer {}  {} faces  {:.8g} mm3{}\n",
               body["kind"].get<std::string>(),
               name.empty() ? fmt::format("(body {})", place) : name, colour, OrDash(body["layer"]),
               body["faces"].get<std::uint64_t>(), body["volume"].get<double>(),
               body.contains("hidden") ? "  hidden" : "");
    if (const Json& corners = body["box"]; !corners.is_null())
      fmt::print("          box {:.3f}, {:.3f}, {:.3f} to {:.3f}, {:.3f}, {:.3f} mm\n",
                 corners[0].get<double>(), corners[1].get<double>(), corners[2].get<double>(),
                 corners[3].get<double>(), corners[4].get<double>(), corners[5].get<double>());
    if (const std::string faces = FacesByColourText(body); !faces.empty())
      fmt::print("          {}\n", faces);
  }
  if (!listing.placements.empty()) fmt::print("placements\n");
  for (const Json& placed : listing.placements) {
    const auto text = [&](const char* key) {
      const std::string value = placed[key].get<std::string>();
      return value.empty() ? std::string("(no name)") : value;
    };
    // The fourth number of each row is the move along x, y and z, as Listing::Placement lays it
    // out.
    const Json& rows = placed["placement"];
    fmt::print("  {}  places {} in {}  at {:.3f}, {:.3f}, {:.3f} mm\n", text("name"), text("part"),
               text("in"), rows[0][3].get<double>(), rows[1][3].get<double>(),
               rows[2][3].get<double>());
  }
  if (!listing.notes.empty()) fmt::print("notes\n");
  for (const Json& note : listing.notes) fmt::print("  {}\n", note.get<std::string>());
}

// Reads the file in a kernel session of its own and prints last, so a KernelFailure on the way
// leaves no partial output. The session is stopped on that path too. Tags mean nothing once it
// ends, so whatever outlives it must be copied values.
void Describe(ByteView file, bool json) {
  Check(PK_SESSION_start());
  const ScopeExit stop([] { PK_SESSION_stop(); });
  Figures figures;
  Box3 box;
  // Shared by all top-level parts, so a part used under several of them is measured once.
  std::map<PK_PART_t, Figures> known;
  Listing listing;
  for (const PK_PART_t part : Tags([&](int*n, int**tags) {
         return PK_PART_receive_bytes(file.data(), file.size(), n, tags);
       })) {
    // The unit change enters as a scale on the outermost parts only, after the instances' own
    // scales have been applied further down. A top-level part is not placed, so it adds no
    // instance.
    figures.Add(PartFigures(part, known), kMillimetres);
    listing.Add(part);
    box.Add(FaceBox(part));
  }
  int notes = 0;
  // The notes belong to the receive above, so they are asked for after it.
  Check(PK_PART_ask_receive_notes(&notes));
  for (int i = 0; i < notes; ++i) {
    const char* note = nullptr;
    Check(PK_PART_ask_receive_note(i, &note));
    listing.notes.push_back(note);
  }
  Print(figures, box, listing, json);
}

// "1-3, 7" for the numbers 1, 2, 3 and 7, which come in order.
std::string NumberRanges(const std::vector<int>& numbers) {
  std::string text;
  // Each round writes one run and then starts behind it: for 1, 2, 3, 7 `last` stops at index 2,
  // "1-3" is written, and the next run starts at index 3. No numbers give an empty text.
  for (std::size_t first = 0, last = 0; first < numbers.size(); first = last + 1) {
    last = first;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    text += fmt::format("{}{}", text.empty() ? "" : ", ", numbers[first]);
    if (last > first) text += fmt::format("-{}", numbers[last]);
  }
  return text;
}

}  // namespace

// Two lower-case hex digits a channel, so 255, 128, 0 gives "#ff8000". Equal colours give equal
// text, which lets DescribeBody use it as a key.
std::string ColourText(const Rgb& colour) {
  return fmt::format("#{:02x}{:02x}{:02x}", colour.red, colour.green, colour.blue);
}

// The body's own colour wins over its faces'. Otherwise faces without a colour are passed over,
// and the rest must agree: two different colours, or none at all, give nothing. Needs a running
// session.
std::optional<Rgb> ShownBodyColour(PK_BODY_t body) {
  if (const std::optional<Rgb> own = translation::GetVisualAttributes(body).colour) return own;
  std::optional<Rgb> shared;
  for (const PK_FACE_t face :
       Tags([&](int*n, int**tags) { return PK_BODY_ask_faces(body, n, tags); })) {
    const std::optional<Rgb> colour = translation::GetVisualAttributes(face).colour;
    if (colour && shared && colour != shared) return std::nullopt;
    if (colour) shared = colour;
  }
  return shared;
}

// Takes a record made by DescribeBody and gives an empty text if it has no such list. The colours
// come sorted by their text, as in "faces #0000ff 4; #ff0000 1-3".
std::string FacesByColourText(const InfoJson& body) {
  const auto found = body.find("faces by colour");
  if (found == body.end()) return {};
  std::vector<std::string> said;
  for (const auto& [shown, faces] : found->items())
    said.push_back(fmt::format("{} {}", shown, NumberRanges(faces.get<std::vector<int>>())));
  return fmt::format("faces {}", fmt::join(said, "; "));
}

// A known extension, in any letter case, settles it without opening the file. Otherwise the file
// must begin with the header text; one that cannot be read, or is shorter than that, is not taken
// for a transmit file.
bool IsTransmitFile(const os::Path& file) {
  const std::string extension = ToLower(file.extension().string());
  for (const std::string_view known : {".x_t", ".x_b", ".xmt_txt", ".xmt_bin"})
    if (extension == known) return true;
  constexpr std::string_view kHeaderStart = "**ABCDEFGH";
  Bytes start;
  return !os::ReadFile(file, start, kHeaderStart.size()) && AsText(start) == kHeaderStart;
}

ExitCode RunTransmitInfo(const InfoRequest& request) {
  // Mapped, so that a damaged file costs only what is read of it before it is refused.
  os::MappedFile file;
  if (const std::error_code error = file.Open(request.file))
    return Fail(request.file, "cannot be read: " + error.message());
  try {
    // The mapping is declared outside the try block and so outlives the kernel's reading of its
    // bytes. Only kernel failures are turned into a message here; other exceptions pass to the
    // caller.
    Describe(file.GetBytes(), request.json);
    return ExitCode::kDone;
  } catch (const KernelFailure& failure) {
    // A file of an unknown schema may be sound, so saving it in another form can help; for other
    // failures the advice is a new copy.
    const char* advice = failure.code == PK_ERROR_unknown_schema
                             ? "save it again as text (.x_t), version 14 or later"
                             : "ask for a fresh copy";
    return Fail(request.file,
                fmt::format("is not a usable transmit file ({}); {}", failure.what(), advice));
  }
}

}  // namespace quilmora::cli
