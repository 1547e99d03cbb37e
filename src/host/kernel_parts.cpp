// kernel_parts.cpp: receiving and transmitting the host's bodies, with their names and colours.
#include "host/kernel_parts.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "os/files.h"
#include "translation/kernel_calls.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora::host {

using translation::Ask;
using translation::AskList;
using translation::FindAttribute;

namespace {

// TransmitEmptyPart writes this mark and ReceiveTransmit looks for it by the same text; if the two
// differed, a saved empty part would read back as an ordinary assembly.
constexpr const char* kOnePartMark = "MULTI_BODY_ID_2001";

// Host defaults for what a file's colour does not say.
constexpr double kAmbient = 1.0, kDiffuse = 1.0, kSpecular = 0.5, kShininess = 0.3125;

// A null message leaves the place after the colon blank, so code 7 without one gives "... (kernel
// error 7: )".
std::string LastKernelError(const char* what, PK_ERROR_code_t code) {
  const char* message = PK_ERROR_ask_last_message();
  return std::string(what) + " (kernel error " + std::to_string(code) + ": " +
         (message ? message : "") + ")";
}

// Reuses an attribute that is already there, so setting a name or colour twice changes one
// attribute instead of adding a second.
PK_ATTRIB_t FindOrCreateAttribute(PK_ENTITY_t entity, const char* definitionName) {
  if (const PK_ATTRIB_t found = FindAttribute(entity, definitionName)) return found;
  PK_ATTRIB_t attribute = PK_ENTITY_null;
  PK_ATTRIB_create_empty(entity, Ask(PK_ATTDEF_find, definitionName), &attribute);
  return attribute;
}

// Parts received into a partition of their own, which goes when this does.
class ReceivingPartition {
 public:
  // The current partition is noted before the new one takes its place, since the destructor and
  // GoHome must return to it. If none can be created, the current one stays and IsReady answers
  // false.
  ReceivingPartition() : home_(Ask(PK_SESSION_ask_curr_partition)) {
    if (PK_PARTITION_create_empty(&own_) == PK_ERROR_no_errors) PK_PARTITION_set_current(own_);
  }
  // A copy would delete the same partition a second time.
  ReceivingPartition(const ReceivingPartition&) = delete;
  ReceivingPartition& operator=(const ReceivingPartition&) = delete;
  // Runs on each way out of ReceiveTransmit, the failures included. The home partition becomes
  // current first, so that the session is not left working in one that is being deleted.
  ~ReceivingPartition() {
    PK_PARTITION_set_current(home_);
    if (own_) PK_PARTITION_delete(own_, true);
  }
  bool IsReady() const { return own_ != PK_ENTITY_null; }
  // Leaves the received parts alive in their own partition while new entities are made in the home
  // one.
  void GoHome() const { PK_PARTITION_set_current(home_); }

 private:
  PK_PARTITION_t home_;
  PK_PARTITION_t own_ = PK_ENTITY_null;
};

// The copy is made in the current partition, so the caller chooses by that where it lives. A null
// transform leaves it at the original's place.
PK_BODY_t CopyPlaced(PK_BODY_t body, PK_TRANSF_t transform) {
  PK_ENTITY_t copy = PK_ENTITY_null;
  if (PK_ENTITY_copy(body, &copy) != PK_ERROR_no_errors) return PK_ENTITY_null;
  if (transform) PK_BODY_transform(copy, transform);
  return copy;
}

}  // namespace

std::optional<ReceivedFile> ReceiveTransmit(ByteView bytes, std::string& error) {
  ReceivingPartition partition;
  if (!partition.IsReady()) {
    error = "the kernel cannot make room for the file";
    return std::nullopt;
  }
  int count = 0;
  PK_PART_t* parts = nullptr;
  if (const auto code = PK_PART_receive_bytes(bytes.data(), bytes.size(), &count, &parts)) {
    error = LastKernelError("not a transmit file the kernel can read", code);
    return std::nullopt;
  }
  const std::vector<PK_PART_t> received = translation::TakeArray(count, parts);

  // Everything received is copied out of the partition, which then goes with all it holds.
  std::vector<std::pair<PK_BODY_t, PK_TRANSF_t>> placed;
  ReceivedFile file;
  for (const PK_PART_t part : received) {
    // A body at the top of the file has no instance, hence no transform; whatever is not a body is
    // treated as an assembly.
    if (Ask(PK_ENTITY_ask_class, part) == PK_CLASS_body) {
      placed.emplace_back(part, PK_ENTITY_null);
      continue;
    }
    file.wasAssembly = true;
    // One marked assembly is enough: later ones without the mark do not clear it.
    file.markedAsOnePart =
        file.markedAsOnePart || FindAttribute(part, kOnePartMark) != PK_ENTITY_null;
    // Levelling resolves nested assemblies, so that each entry below is a body with a single
    // transform. The level assembly is made in the receiving partition and goes with it.
    const PK_ASSEMBLY_t level = Ask(PK_ASSEMBLY_make_level_assembly, part);
    int n = 0;
    PK_PART_t* bodies = nullptr;
    PK_TRANSF_t* transforms = nullptr;
    if (!level || PK_ASSEMBLY_ask_parts_transfs(level, &n, &bodies, &transforms) != 0) {
      error = "the file's assembly cannot be read";
      return std::nullopt;
    }
    // An empty assembly adds nothing here, so a file from TransmitEmptyPart succeeds with no
    // bodies and its mark set.
    for (int i = 0; i < n; ++i) placed.emplace_back(bodies[i], transforms ? transforms[i] : 0);
    PK_MEMORY_free(bodies);
    PK_MEMORY_free(transforms);
  }
  // Must come before the copying: copies made in the receiving partition would be deleted with it
  // on return.
  partition.GoHome();
  // A body instanced twice stands in the list twice and gives two separate copies, each with its
  // own transform.
  for (const auto& [body, transform] : placed) {
    if (const PK_BODY_t copy = CopyPlaced(body, transform)) {
      file.bodies.push_back(copy);
    } else {
      // The copies made so far are in the home partition, which outlives this call, so they have
      // to be deleted by hand.
      DeleteBodies(file.bodies);
      error = "a body of the file cannot be copied";
      return std::nullopt;
    }
  }
  return file;
}

std::string TransmitBodies(const std::vector<PK_BODY_t>& bodies, const std::filesystem::path& path,
                           bool binary) {
  // A file without bodies is refused here; TransmitEmptyPart is the way to write one.
  if (bodies.empty()) return "there is nothing to save";
  const PK_PART_transmit_o_t options{
      .format = binary ? PK_transmit_format_binary : PK_transmit_format_text, .version = 0};
  const std::string key = path.string();
  const auto code =
      PK_PART_transmit(static_cast<int>(bodies.size()), bodies.data(), key.c_str(), &options);
  return code ? LastKernelError("the kernel did not write the file", code) : std::string();
}

std::string TransmitEmptyPart(const std::filesystem::path& path, bool binary) {
  const PK_ASSEMBLY_t assembly = Ask(PK_ASSEMBLY_create_empty);
  if (!assembly) return "the kernel cannot make an assembly";
  PK_ATTDEF_t definition = Ask(PK_ATTDEF_find, kOnePartMark);
  // The definition is made only when the session does not have it yet, from an earlier save or a
  // received file; later calls find it by name.
  if (!definition) {
    const PK_CLASS_t owner = PK_CLASS_assembly;
    const PK_ATTRIB_field_t fields[] = {PK_ATTRIB_field_pointer, PK_ATTRIB_field_integer};
    // The 1 and the 2 count the owner classes and the fields, and must change with them.
    const PK_ATTDEF_sf_t form{kOnePartMark, PK_ATTRIB_class_single, 1, &owner, 2, fields};
    definition = Ask(PK_ATTDEF_create, &form);
  }
  PK_ATTRIB_t mark = PK_ENTITY_null;
  PK_ATTRIB_create_empty(assembly, definition, &mark);
  const PK_PART_transmit_o_t options{
      .format = binary ? PK_transmit_format_binary : PK_transmit_format_text, .version = 0};
  const std::string key = path.string();
  // Without its mark the assembly would read back as an ordinary one, so it is not written at all
  // and the code stays 0.
  const auto code = mark ? PK_PART_transmit(1, &assembly, key.c_str(), &options) : 0;
  PK_ENTITY_delete(1, &assembly);
  // Tested before the code, whose 0 would otherwise pass for success.
  if (!mark) return "the kernel cannot mark the assembly as one part";
  return code ? LastKernelError("the kernel did not write the file", code) : std::string();
}

std::string TransmitPlacedBodies(const std::vector<std::pair<PK_BODY_t, Matrix4>>& placed,
                                 const std::filesystem::path& path, bool binary) {
  if (placed.empty()) return "there is nothing to save";
  const PK_ASSEMBLY_t assembly = Ask(PK_ASSEMBLY_create_empty);
  if (!assembly) return "the kernel cannot make an assembly";
  for (const auto& [body, matrix] : placed) {
    PK_TRANSF_sf_t form{};
    // The matrix is stored row by row: row 1, column 3, the y translation, is element 4 * 1 + 3 =
    // 7.
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column)
        form.matrix[row][column] = matrix[4 * row + column];
    }
    const PK_TRANSF_t transform = Ask(PK_TRANSF_create, &form);
    const PK_INSTANCE_sf_t instance{.assembly = assembly, .transf = transform, .part = body};
    PK_INSTANCE_t made = PK_ENTITY_null;
    const auto code = PK_INSTANCE_create(&instance, &made);
    // Done before the code is looked at, so that the early return below leaves no transform
    // behind.
    if (transform) PK_ENTITY_delete(1, &transform);
    if (code) {
      // The instances made in earlier passes go with the assembly.
      PK_ENTITY_delete(1, &assembly);
      return LastKernelError("a component cannot be placed", code);
    }
  }
  const PK_PART_transmit_o_t options{
      .format = binary ? PK_transmit_format_binary : PK_transmit_format_text, .version = 0};
  const std::string key = path.string();
  const auto code = PK_PART_transmit(1, &assembly, key.c_str(), &options);
  PK_ENTITY_delete(1, &assembly);
  return code ? LastKernelError("the kernel did not write the file", code) : std::string();
}

// TransmitBodies writes only to a path, so the text takes a detour through a temporary file. On
// success `error` is left empty, as TransmitBodies returned it.
std::optional<std::string> TransmitText(PK_BODY_t body, std::string& error) {
  try {
    const os::TemporaryFolder folder;
    const std::filesystem::path file = folder / "body.x_t";
    error = TransmitBodies({body}, file, false);
    if (!error.empty()) return std::nullopt;
    Bytes bytes;
    if (const std::error_code read = os::ReadFile(file, bytes)) {
      error = "the body's transmit text cannot be read back: " + read.message();
      return std::nullopt;
    }
    return std::string(AsText(bytes));
  } catch (const std::system_error& failure) {
    error = failure.what();
    return std::nullopt;
  }
}

// A missing attribute, an unreadable one and an empty text all give an empty name, so callers
// cannot tell them apart.
std::string EntityName(PK_ENTITY_t entity) {
  const PK_ATTRIB_t attribute = FindAttribute(entity, PK_ATTDEF_name);
  char* text = nullptr;
  if (!attribute || PK_ATTRIB_ask_string(attribute, 0, &text) != PK_ERROR_no_errors) return {};
  std::string name = text ? text : "";
  PK_MEMORY_free(text);
  return name;
}

// An empty name removes the attribute instead of storing an empty text; EntityName answers the
// same for both.
void SetEntityName(PK_ENTITY_t entity, std::string_view name) {
  if (name.empty()) {
    if (const PK_ATTRIB_t attribute = FindAttribute(entity, PK_ATTDEF_name)) {
      PK_ENTITY_delete(1, &attribute);
    }
    return;
  }
  // A string_view need not end in a zero, which the kernel's call relies on.
  const std::string text(name);
  PK_ATTRIB_set_string(FindOrCreateAttribute(entity, PK_ATTDEF_name), 0, text.c_str());
}

// Gives a colour only for exactly three values from 0 to 1: 0.2, 0.4, 1.0 passes, while 255, 0, 0
// counts as no colour. A NaN fails both comparisons and is refused too.
std::optional<MaterialValues> EntityColour(PK_ENTITY_t entity) {
  const PK_ATTRIB_t attribute = FindAttribute(entity, PK_ATTDEF_colour);
  if (!attribute) return std::nullopt;
  const std::vector<double> rgb = AskList<double>(PK_ATTRIB_ask_doubles, attribute, 0);
  const auto isFraction = [](double value) { return 0 <= value && value <= 1; };
  if (rgb.size() != 3 || !std::ranges::all_of(rgb, isFraction)) return std::nullopt;
  return MaterialOf(rgb[0], rgb[1], rgb[2]);
}

// Only red, green and blue are stored. The other six values are lost, and EntityColour gives the
// defaults of MaterialOf in their place.
void SetEntityColour(PK_ENTITY_t entity, const std::optional<MaterialValues>& colour) {
  if (!colour) {
    if (const PK_ATTRIB_t attribute = FindAttribute(entity, PK_ATTDEF_colour)) {
      PK_ENTITY_delete(1, &attribute);
    }
    return;
  }
  const double rgb[] = {(*colour)[0], (*colour)[1], (*colour)[2]};
  PK_ATTRIB_set_doubles(FindOrCreateAttribute(entity, PK_ATTDEF_colour), 0, 3, rgb);
}

// The order is that of MaterialValues; the two closing zeros are transparency and emission, so a
// colour from a file is opaque.
MaterialValues MaterialOf(double red, double green, double blue) {
  return {red, green, blue, kAmbient, kDiffuse, kSpecular, kShininess, 0.0, 0.0};
}

void DeleteBodies(const std::vector<PK_BODY_t>& bodies) {
  if (!bodies.empty()) PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
}

}  // namespace quilmora::host
