// feature_stream.h: stores a list of features as the stream of its container.
#pragma once
#include "writer-v5/document/document_links.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/document/name_dictionaries.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// `links` must hold the catalogue of every class in the list; `names` is the document's table for
// this stream, and `types` its table of classes where the container has one; both must still be
// empty.
Bytes WriteFeatureStream(const FeatureList& features, const DocumentRelease& release,
                         const DocumentLinks& links, NameTable& names, NameTable* types = nullptr,
                         StreamForm form = StreamForm::kFull);
// A stream of a document of its own, whose texts a new table numbers.
Bytes WriteFeatureStream(const FeatureList& features, const DocumentRelease& release,
                         const DocumentLinks& links, StreamForm form = StreamForm::kFull);

}  // namespace quilmora::writer
