// material_catalog.h: the materials of a document, as the features of its "CATMaterialCont".
#pragma once
#include "writer-v5/document/document_links.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/document/feature_stream.h"
#include "writer-v5/document/name_dictionaries.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

inline constexpr std::string_view kMaterialContainer = "CATMaterialCont";

// Whether `material` can be written at `release`: 0, or a status. Values outside their ranges do
// not make it unusable; MaterialCatalog::Add corrects them.
int CheckMaterial(const MaterialRecord& material, const DocumentRelease& release);

// The same material with its name cleaned and each value outside its range set to its default.
MaterialRecord CorrectedMaterial(const MaterialRecord& material);

// The container holds a catalogue manager and, for each material that is applied, a set of
// features that refer to each other by their places in the list: the material, its rendering,
// drafting and analysis parts, a pattern, a feature for each analysis value, and the positioned
// material that applies it, through an extension and its manager, to an object of another
// container.
class MaterialCatalog {
 public:
  // `container` is the identifier of the material container that the features go into.
  MaterialCatalog(const DocumentRelease& release, const Guid& container);

  // Appends the features of one material applied to `target`. The material must pass
  // CheckMaterial; it is corrected here.
  void Add(const MaterialRecord& material, const ContainerRef& target);

  bool IsEmpty() const { return features_.All().empty(); }
  const FeatureList& Features() const { return features_; }

  // Adds the catalogues that the features use, then gives the container's stream.
  Bytes Write(DocumentLinks& links, NameTable& names, StreamForm form = StreamForm::kFull) const;

 private:
  const DocumentRelease& release_;
  Guid container_;
  FeatureList features_;
};

}  // namespace quilmora::writer
