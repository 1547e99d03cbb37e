// transmit.cpp: assembles a run's results, and writes them as transmit files.
#include <fmt/format.h>

#include <set>

#include "reader-v5/kernel/attributes.h"
#include "reader-v5/run/run.h"
#include "translation/fields.h"
#include "translation/message_ids.h"
#include "translation/tree/visual_attributes.h"
#include "translation/work_files.h"

namespace quilmora::reader {
namespace {

// The host may give a version as 21 or as 210.
int KernelVersion(int asked) {
  constexpr int kDefault = 160;
  const int version = asked > 0 && asked < 100 ? asked * 10 : asked;
  return version >= 110 && version <= 210 && version % 10 == 0 ? version : kDefault;
}

// The path, with an extension that fits the format.
os::Path WithFormatExtension(os::Path path, bool binary) {
  const std::string extension = ToLower(path.extension().native());
  const bool isText = extension == ".x_t" || extension == ".xmt_txt";
  const bool isBinary = extension == ".x_b" || extension == ".xmt_bin";
  if (binary ? isBinary : isText) return path;
  if (isText || isBinary) path.replace_extension();
  return path += binary ? ".xmt_bin" : ".xmt_txt";
}

// The bodies below `part`, each once.
void CollectBodies(PK_PART_t part, std::set<PK_PART_t>& seen, Bodies& bodies) {
  if (!seen.insert(part).second) return;
  if (Ask<PK_CLASS_t>(PK_ENTITY_ask_class, part) == PK_CLASS_body) return bodies.push_back(part);
  for (const PK_INSTANCE_t instance : AskList(PK_ASSEMBLY_ask_instances, part))
    CollectBodies(Ask<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance).part, seen, bodies);
}

// Takes the body out of the parts and of every assembly below them.
void LeaveOut(PK_BODY_t body, std::vector<PK_PART_t>& parts) {
  std::erase(parts, body);
  std::set<PK_PART_t> seen;
  const auto walk = [&](const auto& self, PK_PART_t part) -> void {
    if (!seen.insert(part).second ||
        Ask<PK_CLASS_t>(PK_ENTITY_ask_class, part) != PK_CLASS_assembly)
      return;
    for (const PK_INSTANCE_t instance : AskList(PK_ASSEMBLY_ask_instances, part)) {
      const PK_PART_t placed = Ask<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance).part;
      if (placed == body)
        PK_ENTITY_delete(1, &instance);
      else
        self(self, placed);
    }
  };
  for (const PK_PART_t part : parts) walk(walk, part);
}

// The body's part in the reader's reason, without the number of a node that only the check saw.
std::string ReasonOfCheck() {
  std::string_view reason = PK_ERROR_ask_last_message();
  if (reason.starts_with("node "))
    if (const std::size_t colon = reason.find(": "); colon != std::string_view::npos)
      reason.remove_prefix(colon + 2);
  return std::string(reason);
}

// The bodies below the parts, each once.
Bodies BodiesOf(std::span<const PK_PART_t> parts) {
  Bodies bodies;
  std::set<PK_PART_t> seen;
  for (const PK_PART_t part : parts) CollectBodies(part, seen, bodies);
  return bodies;
}

// What is written must pass the checks of every later reader of it, ours among them, or the
// translation would call a file good that nothing can read: the kernel reads what it writes before
// it keeps the file. If that fails, each body is asked, and one that would not read back is left
// out as a loss. TVX_OK with the rest, or TVX_NOTHING_TO_TRANSLATE if no body is left.
int LeaveOutWhatDoesNotReadBack(const Host& host, std::vector<PK_PART_t>& parts) {
  for (const PK_BODY_t body : BodiesOf(parts)) {
    if (PK_PART_check_transmit(1, &body) == PK_ERROR_no_errors) continue;
    const std::string name = translation::GetVisualAttributes(body).name;
    const std::string where = name.empty() ? "" : fmt::format("body \"{}\"", name);
    host.messenger.Log(body, message::kNotReadBack, ReasonOfCheck(), where);
    LeaveOut(body, parts);
  }
  return BodiesOf(parts).empty() ? TVX_NOTHING_TO_TRANSLATE : TVX_OK;
}

// TVX_OK, or why nothing was written after logging it.
int Transmit(const Host& host, std::vector<PK_PART_t> parts, const os::Path& path, bool binary) {
  const PK_PART_transmit_o_t options{
      .format = binary ? PK_transmit_format_binary : PK_transmit_format_text,
      .version = KernelVersion(host.output->transmitVersion),
      .check = 1};
  PK_ERROR_code_t code = PK_PART_transmit(CountOf(parts), parts.data(), path.c_str(), &options);
  if (code == PK_ERROR_corrupt_file) {
    if (const int left = LeaveOutWhatDoesNotReadBack(host, parts)) return left;
    code = PK_PART_transmit(CountOf(parts), parts.data(), path.c_str(), &options);
  }
  if (code == PK_ERROR_no_errors) return TVX_OK;
  host.messenger.Log(0, code == PK_ERROR_cant_create_file  ? message::kNotCreated
                        : code == PK_ERROR_cant_write_file ? message::kWriteFailed
                                                           : message::kNotWritten);
  return TVX_OUTPUT_NOT_WRITTEN;
}

bool IsPrintable(std::string_view name) {
  return std::ranges::none_of(name, [](unsigned char c) { return c < ' ' || c == 0x7F; });
}

}  // namespace

os::Path Run::GetOutputFolder() const {
  return os::Path(translation::FieldText(host.output->outputPath)).parent_path();
}

PK_ASSEMBLY_t Run::CreateAssembly() const {
  return partition.InOutput([] { return Ask(PK_ASSEMBLY_create_empty); });
}

PK_INSTANCE_t Run::CreateInstance(PK_ASSEMBLY_t assembly, PK_PART_t part,
                                  const Transform& placement) const {
  PK_INSTANCE_sf_t form{.assembly = assembly, .part = part};
  if (placement != Transform{}) {
    const PK_TRANSF_sf_t matrix = ToKernel(placement);
    form.transf = Ask(PK_TRANSF_create, &matrix);
    if (!form.transf) return PK_ENTITY_null;
  }
  return partition.InOutput([&] { return Ask(PK_INSTANCE_create, &form); });
}

PK_ASSEMBLY_t Run::AssembleBodies(const Bodies& bodies) const {
  const PK_ASSEMBLY_t assembly = CreateAssembly();
  for (const PK_BODY_t body : bodies)
    if (!CreateInstance(assembly, body)) return PK_ENTITY_null;
  return assembly;
}

int Run::TransmitResult(const std::vector<PK_PART_t>& parts) const {
  const bool binary = host.IsBinaryOutput();
  const os::Path path =
      WithFormatExtension(translation::FieldText(host.output->outputPath), binary);
  // A product whose components all came to nothing would be a file of placements alone, which
  // no export can use.
  if (BodiesOf(parts).empty()) return TVX_NOTHING_TO_TRANSLATE;
  return Transmit(host, parts, path, binary);
}

std::optional<os::Path> Run::TransmitPartFile(const Bodies& bodies,
                                              const std::string& partName) const {
  // Several bodies, or none, are one part of an assembly that says so.
  const PK_ASSEMBLY_t assembly = bodies.size() != 1 ? AssembleBodies(bodies) : PK_ENTITY_null;
  if (assembly) MarkMultiBodyPart(assembly);
  const ScopeExit clear([&] {
    if (assembly) Delete({assembly});
    Delete(bodies);
  });

  const std::string stem =
      IsPrintable(partName) ? os::SafeFileName(partName) : translation::MakeIdentifierText();
  const std::optional<os::Path> file = translation::CreateUniqueFile(
      translation::GetWorkFolder().value_or(GetOutputFolder()) / (stem + ".x_b"));
  if (!file) return std::nullopt;
  if (ComponentRecord{.name = *file}.Fits() &&
      Transmit(host, assembly ? Bodies{assembly} : bodies, *file, /*binary=*/true) == TVX_OK)
    return file;
  std::error_code ignored;
  std::filesystem::remove(*file, ignored);
  return std::nullopt;
}

}  // namespace quilmora::reader
