// transmit.cpp: assembles a run's results, and writes them as transmit files.
#include "reader-v5/kernel/attributes.h"
#include "reader-v5/run/run.h"
#include "translation/fields.h"
#include "translation/message_ids.h"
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

bool Transmit(const Host& host, const std::vector<PK_PART_t>& parts, const os::Path& path,
              bool binary) {
  const PK_PART_transmit_o_t options{binary ? PK_transmit_format_binary : PK_transmit_format_text,
                                     KernelVersion(host.output->transmitVersion)};
  const PK_ERROR_code_t code =
      PK_PART_transmit(CountOf(parts), parts.data(), path.c_str(), &options);
  if (code == PK_ERROR_no_errors) return true;
  host.messenger.Log(0, code == PK_ERROR_cant_create_file  ? message::kNotCreated
                        : code == PK_ERROR_cant_write_file ? message::kWriteFailed
                                                           : message::kNotWritten);
  return false;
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
  return Transmit(host, parts, path, binary) ? TVX_OK : TVX_OUTPUT_NOT_WRITTEN;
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
      Transmit(host, assembly ? Bodies{assembly} : bodies, *file, /*binary=*/true))
    return file;
  std::error_code ignored;
  std::filesystem::remove(*file, ignored);
  return std::nullopt;
}

}  // namespace quilmora::reader
