// seeds.cpp: fuzz_seeds FOLDER FILE...: splits documents into the inputs of each fuzz target.
//
// A V5 document gives itself to `container`, and its containers to the targets that read them,
// with the settings bytes that those targets expect. Transmit files and V4 files go whole.
#include <fmt/core.h>

#include <filesystem>
#include <string_view>

#include "model-v5/container/dispatch.h"
#include "model-v5/container/file.h"
#include "model-v5/product/product_reader.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/spec/spec_stream.h"
#include "os/files.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/cgr/cgr_release.h"

namespace {

using namespace quilmora;
using namespace quilmora::v5;
namespace fs = std::filesystem;

// The display mesh's release is the geometry's level less this.
constexpr int kCgrLevelOffset = 2;

// Writes seed files under one root, in a subfolder for each fuzz target. Both methods return false
// after printing the error, so callers can gather failures and carry on.
class Seeds {
 public:
  explicit Seeds(fs::path folder) : folder_(std::move(folder)) {}

  bool Write(std::string_view target, const std::string& name, Bytes bytes) {
    // Does nothing if the folder exists. This overload throws when it can't create one, so that
    // failure doesn't come back as false.
    fs::create_directories(folder_ / target);
    if (const std::error_code error = os::WriteFile(folder_ / target / name, bytes)) {
      fmt::print(stderr, "{}: {}\n", (folder_ / target / name).string(), error.message());
      return false;
    }
    return true;
  }

  // Puts the settings in front of the content in the order in which the target takes them: {5, 1}
  // and a content of 100 bytes give a seed of 102.
  bool WriteWithSettings(std::string_view target, const std::string& name,
                         std::initializer_list<std::uint8_t> settings, const Bytes& bytes) {
    Bytes seed(settings);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return Write(target, name, std::move(seed));
  }

 private:
  // The root that holds the targets' subfolders.
  fs::path folder_;
};

// A product reads some containers beside its structure as trees of their own kinds.
std::optional<SpecContainer> TreeOfContainer(std::string_view name, bool isProduct) {
  // The product's own kinds are tried first; a name they don't cover falls back to the part's
  // table, which is the only one used for other documents.
  if (isProduct)
    if (const std::optional<SpecContainer> side = C5ProductSideContainer(name)) return side;
  return C5PartTreeOfContainer(name);
}

// Returns false if the file won't open or any seed fails to write. A failed write doesn't stop the
// later ones.
bool SplitDocument(Seeds& seeds, const fs::path& path, const std::string& stem, Bytes bytes) {
  C5File file;
  if (file.Open(bytes) != file_status::kOk) {
    fmt::print(stderr, "{}: {}\n", path.string(), file.GetError());
    return false;
  }
  // The bytes are copied here because the part seed below may still need them. The &= runs each
  // write even after an earlier one failed, where && would skip it.
  bool written = seeds.Write("container", stem, bytes);
  if (path.extension() == ".CATPart") written &= seeds.Write("part", stem, std::move(bytes));

  C5GeomContext geometry;
  const Bytes geometryBytes = file.ReadContainer("CGMGeom");
  // Decides more than the geometry seed: the mesh seeds below take their release and byte order
  // from this geometry, so without it none are written.
  const bool hasGeometry = geometry.Read(geometryBytes) == GeometryStatus::kOk;
  if (hasGeometry) written &= seeds.Write("geometry", stem, geometryBytes);

  const bool isProduct = path.extension() == ".CATProduct";
  // The number keeps names apart when two containers share one. It rises only for containers with
  // content, as the empty ones are skipped before the increment.
  for (std::size_t number = 0; const C5ContainerEntry& entry : file.GetContainers()) {
    const Bytes content = file.ReadContainer(&entry);
    if (content.empty()) continue;
    const std::string name = fmt::format("{}-{}-{}", stem, entry.name, number++);
    if (entry.name == "CATCGRCont" && hasGeometry) {
      const bool big = geometry.GetByteOrder() == ByteOrder::kBig;
      // A geometry level of 7, for example, is passed on as release 5.
      const auto release = static_cast<std::uint8_t>(geometry.GetLevel() - kCgrLevelOffset);
      // The flag becomes 1 or 0, which sets only the byte order bit of the target's flags; the
      // other bits stay clear, for a container with the main layout.
      written &= seeds.WriteWithSettings("cgr", name, {release, big}, content);
    } else if (entry.name == "CATProdCont") {
      // The same container name stands for different trees, so the document's extension picks the
      // kind.
      const SpecContainer kind =
          isProduct ? SpecContainer::kProductStructure : SpecContainer::kProductDocument;
      written &=
          seeds.WriteWithSettings("spec", name, {static_cast<std::uint8_t>(kind), 0}, content);
    } else if (const std::optional<SpecContainer> tree = TreeOfContainer(entry.name, isProduct)) {
      // The first byte is the kind of tree and the second, 0, leaves Latin-1 folding off in the
      // target.
      written &=
          seeds.WriteWithSettings("spec", name, {static_cast<std::uint8_t>(*tree), 0}, content);
    }
  }
  return written;
}

// Annotation texts in the forms that documents hold them: tables, fields, symbols and escapes.
bool WriteRichTextSeeds(Seeds& seeds) {
  constexpr std::string_view kTexts[] = {
      "{{\\fonttbl{\\f1 Arial;}}{\\colortbl\\red1\\green2\\blue3;}"
      "{\\ql\\fs250\\f1\\cf1\\b A\\par}{\\ql\\fs250\\f1\\cf1\\b B}}",
      "{\\fonttbl{\\f1 Arial;}{\\f2 SYM2;}}{\\dsindex-2\\f2\\ql M}{\\ql 12\\'b0}",
      "{\\ql {\\symb <DIAMETER>}10\\par A}",
      "{\\*\\unknown x}{\\bin3 {}}\xE2\x8C\x80\xC2\xB1",
  };
  bool written = true;
  for (std::size_t i = 0; i < std::size(kTexts); ++i) {
    const Bytes text(kTexts[i].begin(), kTexts[i].end());
    // The target takes an even settings byte as symbol mode on, so 0 starts these texts in that
    // mode.
    written &= seeds.WriteWithSettings("rich_text", fmt::format("text-{}", i), {0}, text);
  }
  return written;
}

// .cgr documents with a text, a leader and a framed view, in every layout of the annotations.
bool WriteTolerancingSeeds(Seeds& seeds) {
  using namespace quilmora::writer;
  CgrAnnotationPrimitive text{.type = CgrPrimitiveType::kText};
  text.text = "12.5";
  CgrAnnotationPrimitive line{.type = CgrPrimitiveType::kPolyLine, .points = {0, 0, 1, 1}};
  CgrAnnotationRecord annotation{.a = 1, .primitives = {text, line}, .view = 1};
  annotation.secondPrimitives = {CgrAnnotationPrimitive{.type = CgrPrimitiveType::kRectangle}};
  annotation.leaders = {{.points = {0, 0, 2, 2}, .markerType = 14}};
  CgrViewRecord view{.frame = true, .box = true};
  for (CgrOutline& outline : view.outlines) outline.points = {0, 0, 1, 0};
  // Both annotations are the same record, with a text, a line, a second primitive list and a
  // leader.
  const CgrTolerancingData data{.annotations = {annotation, annotation}, .views = {view}};
  constexpr int kReleaseOffset = 10;
  bool written = true;
  for (int release = 0; release <= 9; ++release) {
    // Releases that can't hold annotations get no seed.
    if (!CgrRelease{release}.HasTolerancing()) continue;
    // The writer counts releases from 0 and the reader is given 10 more, so writer release 5 is
    // passed as 15 and named cgr-r15.
    const auto code = static_cast<std::uint8_t>(kReleaseOffset + release);
    // The second byte, 1, selects little-endian in the target, where 0 would mean big-endian.
    written &= seeds.WriteWithSettings("cgr_tolerancing", fmt::format("cgr-r{}", code), {code, 1},
                                       WriteCgr({.release = release,
                                                 .tolerancing = data,
                                                 .rootName = ".0123456789abcdef0123456789abcdef"}));
  }
  return written;
}

}  // namespace

// Writes the built-in seeds first, then sends each document to its target by extension. Exits with
// 2 for missing arguments, 1 if anything failed to read, open or write, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 3) {
    fmt::print(stderr, "usage: fuzz_seeds FOLDER FILE...\n");
    return 2;
  }
  Seeds seeds(argv[1]);
  // With &&, a failure among the rich text seeds skips the tolerancing ones; the documents are
  // processed either way.
  bool sound = WriteRichTextSeeds(seeds) && WriteTolerancingSeeds(seeds);
  for (int i = 2; i < argc; ++i) {
    const fs::path path = argv[i];
    Bytes bytes;
    if (const std::error_code error = os::ReadFile(path, bytes)) {
      fmt::print(stderr, "{}: {}\n", path.string(), error.message());
      sound = false;
      // An unreadable document spoils the exit code but not the seeds of those after it.
      continue;
    }
    // Documents of different folders often share a name.
    const std::string stem = fmt::format("{}-{}", i - 1, path.filename().string());
    // The comparison is case-sensitive, so a.catpart is reported as a kind that isn't fuzzed. That
    // report leaves the exit code alone.
    const std::string extension = path.extension().string();
    if (extension == ".CATPart" || extension == ".CATProduct")
      sound &= SplitDocument(seeds, path, stem, std::move(bytes));
    else if (extension == ".x_t" || extension == ".x_b")
      sound &= seeds.Write("transmit", stem, std::move(bytes));
    else if (extension == ".CATDrawing")
      sound &= seeds.Write("drawing", stem, std::move(bytes));
    else if (extension == ".CATMaterial")
      sound &= seeds.Write("material", stem, std::move(bytes));
    else if (extension == ".model" || extension == ".exp")
      sound &= seeds.Write("v4_files", stem, std::move(bytes));
    else
      fmt::print(stderr, "{}: not a kind of file that is fuzzed\n", path.string());
  }
  return sound ? 0 : 1;
}
