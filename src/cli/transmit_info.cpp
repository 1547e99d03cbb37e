// transmit_info.cpp: `quilmora info` for a transmit file: counts and measures in millimetres, with
// every instance counted where it is placed.
#include <fmt/core.h>
#include <quilmora/kernel.h>

#include <map>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "common/vec.h"
#include "os/files.h"

namespace quilmora::cli {
namespace {

constexpr double kMillimetres = 1000;
constexpr double kFullAccuracy = 1;

struct KernelFailure : std::runtime_error {
  explicit KernelFailure(PK_ERROR_code_t errorCode)
      : std::runtime_error(PK_ERROR_ask_last_message()), code(errorCode) {}

  PK_ERROR_code_t code;
};

// False if there was nothing to measure.
bool Check(PK_ERROR_code_t code) {
  if (code != PK_ERROR_no_errors && code != PK_ERROR_mass_eq_0) throw KernelFailure(code);
  return code == PK_ERROR_no_errors;
}

// ask(&count, &array) is a kernel call that lists tags.
template <class Ask>
std::vector<PK_ENTITY_t> Tags(Ask&& ask) {
  int count = 0;
  PK_ENTITY_t* array = nullptr;
  Check(ask(&count, &array));
  const ScopeExit release([&] { PK_MEMORY_free(array); });
  return {array, array + count};
}

struct Figures {
  std::uint64_t solids = 0, sheets = 0, wires = 0, faces = 0, instances = 0;
  double volume = 0, area = 0;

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

double ScaleOf(PK_TRANSF_t transf) {
  if (transf == PK_ENTITY_null) return 1;
  PK_TRANSF_sf_t form;
  Check(PK_TRANSF_ask(transf, &form));
  return Length(Vec3{form.matrix[0][0], form.matrix[0][1], form.matrix[0][2]});
}

Figures BodyFigures(PK_BODY_t body) {
  PK_BODY_type_t type = 0;
  Check(PK_BODY_ask_type(body, &type));
  const auto faces = Tags([&](int* n, int** tags) { return PK_BODY_ask_faces(body, n, tags); });
  Figures figures{.solids = type == PK_BODY_type_solid,
                  .sheets = type == PK_BODY_type_sheet,
                  .wires = faces.empty(),
                  .faces = faces.size()};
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
  if (const auto found = known.find(part); found != known.end()) return found->second;
  PK_CLASS_t partClass = PK_CLASS_null;
  Check(PK_ENTITY_ask_class(part, &partClass));
  if (partClass == PK_CLASS_body) return known[part] = BodyFigures(part);

  Figures figures;
  for (const PK_INSTANCE_t instance :
       Tags([&](int*n, int**tags) { return PK_ASSEMBLY_ask_instances(part, n, tags); })) {
    PK_INSTANCE_sf_t form;
    Check(PK_INSTANCE_ask(instance, &form));
    figures.Add(PartFigures(form.part, known), ScaleOf(form.transf));
    ++figures.instances;
  }
  return known[part] = figures;
}

void Print(const Figures& figures, const Box3& box, bool json) {
  if (json) {
    nlohmann::ordered_json corners;
    if (!box.IsEmpty())
      corners = {box.low.x, box.low.y, box.low.z, box.high.x, box.high.y, box.high.z};
    const nlohmann::ordered_json all{{"solids", figures.solids},       {"sheets", figures.sheets},
                                     {"wires", figures.wires},         {"faces", figures.faces},
                                     {"instances", figures.instances}, {"volume", figures.volume},
                                     {"area", figures.area},           {"box", corners}};
    return fmt::print("{}\n", all.dump(2));
  }
  fmt::print("solids     {}\nsheets     {}\nwires      {}\nfaces      {}\ninstances  {}\n",
             figures.solids, figures.sheets, figures.wires, figures.faces, figures.instances);
  fmt::print("volume     {:.8g} mm3\narea       {:.8g} mm2\n", figures.volume, figures.area);
  // Adding zero turns a negative zero into a plain one.
  const auto rounded = [](double value) { return std::round(value * 1000) / 1000 + 0.0; };
  for (int axis = 0; axis < 3 && !box.IsEmpty(); ++axis)
    fmt::print("{:<11}{:.3f} to {:.3f} mm\n", "xyz"[axis], rounded(box.low[axis]),
               rounded(box.high[axis]));
}

void Describe(ByteView file, bool json) {
  Check(PK_SESSION_start());
  const ScopeExit stop([] { PK_SESSION_stop(); });
  Figures figures;
  Box3 box;
  std::map<PK_PART_t, Figures> known;
  for (const PK_PART_t part : Tags([&](int*n, int**tags) {
         return PK_PART_receive_bytes(file.data(), file.size(), n, tags);
       })) {
    figures.Add(PartFigures(part, known), kMillimetres);
    PK_BOX_t found;
    if (!Check(PK_PART_find_face_box(part, &found))) continue;
    for (const PK_VECTOR_t& corner : {found.low, found.high})
      box.Add(Vec3{corner.x, corner.y, corner.z} * kMillimetres);
  }
  Print(figures, box, json);
}

}  // namespace

bool IsTransmitFile(const os::Path& file) {
  const std::string extension = ToLower(file.extension().string());
  for (const std::string_view known : {".x_t", ".x_b", ".xmt_txt", ".xmt_bin"})
    if (extension == known) return true;
  constexpr std::string_view kHeaderStart = "**ABCDEFGH";
  Bytes start;
  return !os::ReadFile(file, start, kHeaderStart.size()) && AsText(start) == kHeaderStart;
}

ExitCode RunTransmitInfo(const InfoRequest& request) {
  Bytes file;
  if (const std::error_code error = os::ReadFile(request.file, file))
    return Fail(request.file, "cannot be read: " + error.message());
  try {
    Describe(file, request.json);
    return ExitCode::kDone;
  } catch (const KernelFailure& failure) {
    const char* advice = failure.code == PK_ERROR_unknown_schema
                             ? "save it again as text (.x_t), version 14 or later"
                             : "ask for a fresh copy";
    return Fail(request.file,
                fmt::format("is not a usable transmit file ({}); {}", failure.what(), advice));
  }
}

}  // namespace quilmora::cli
