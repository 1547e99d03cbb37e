// document_exporter.h: parts and assemblies of the tree, as documents.
#pragma once
#include <memory>
#include <unordered_map>

#include "translation/new_names.h"
#include "writer-v5/translator/application.h"
#include "writer-v5/translator/export_context.h"

namespace quilmora::writer {

inline constexpr std::string_view kPartExtension = ".CATPart";
inline constexpr std::string_view kProductExtension = ".CATProduct";

class DocumentExporter {
 public:
  DocumentExporter(Host& host, translation::Statistics& statistics);

  // Writes the root as a part, or as a product with its components beside it. False, and nothing
  // is left on disk, if none of its geometry could be written. Throws DocumentError.
  bool Write(const translation::CPsPart& root, const os::Path& path, bool asProduct);

 private:
  using Parts = std::vector<const translation::CPsPart*>;

  struct Component {
    os::Path path;
    Transform placement{};
    translation::VisualAttributes attributes{};
  };

  // Each leaves its document open.
  // `properties`: those of the document that the part came from, if it is its own.
  void OpenPart(const os::Path& path, const Parts& parts,
                const translation::DocumentProperties* properties = nullptr);
  void OpenProduct(const os::Path& path, const translation::CPsPart& assembly);
  void AddComponent(const Component& component);

  os::Path WritePart(const std::string& name, const Parts& parts,
                     const translation::DocumentProperties* properties = nullptr);
  // Written the first time that it is asked for.
  const os::Path& DocumentOf(const translation::CPsPart& part);
  // In the output's folder, and neither on disk nor promised. An empty name gets a number.
  os::Path NewPath(const std::string& name, std::string_view extension);
  template <class Entity>
  void ExportEach(const std::vector<Entity>& entities, int announcement, int label);

  Host& host_;
  ExportContext context_;
  // The new names that the components hold until they are written; they outlive the session,
  // which removes what it wrote of a translation that failed.
  translation::NewNames names_;
  ExpCat5Application application_;
  os::Path folder_;
  bool isCancelled_ = false;
  std::unordered_map<const translation::CPsPart*, os::Path> documents_;
  std::unordered_map<std::string, int> nextNumbers_;
};

}  // namespace quilmora::writer
