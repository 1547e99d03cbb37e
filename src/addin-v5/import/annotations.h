// annotations.h: the reader's annotation records, kept as host annotations until the part they
// belong to has been built.
#pragma once
#include <quilmora/ambrisk.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/documents.h"

namespace quilmora::addin_v5 {

// The annotations of one record, placed in the part's model space.
struct AnnotationList {
  std::string name;  // The part or component.
  std::string path;  // Its bodies' file.
  std::vector<host::Annotation> annotations;
  // For each annotation, points in metres over each face of the part that it stands on, and
  // along each edge.
  std::vector<std::vector<std::vector<host::Point3>>> faceSamples, edgeSamples;
  int dimensions = 0;  // Kept in the record, but not built.
};

// A symboled text in UTF-8, its marked symbol codes replaced by the host's tokens. Empty for none.
std::string ConvertSymboledText(const SC5ASymboledText& text);
// The token of a tolerance characteristic; empty for an unknown code.
std::string_view GtolSymbolToken(int code);
// The host's numbers for the reader's codes; an arrow without one is -1.
int ArrowStyleFromReader(signed char code);
int BalloonStyleFromFrame(int frame);
int SurfaceSymbolFromReader(int code);
int LayDirectionFromReader(int code);

// Copies what the host builds out of the reader's record, which lives only during its callback.
// A product's set, which has no bodies' file, is placed by `transform` (16 doubles by rows, in
// metres, as the reader gives it): it goes into the top assembly.
AnnotationList ConvertAnnotations(const SC5AData& data, const double* transform = nullptr);

struct AnnotationCounts {
  int notes = 0, datums = 0, targets = 0, tolerances = 0, roughness = 0;
  int Total() const { return notes + datums + targets + tolerances + roughness; }
};
// Inserts each annotation into the part, attached to the faces and edges of its bodies that hold
// the points sampled over the faces and along the edges it stands on, and to what the document
// selects under its leaders' anchors; counts what was inserted.
AnnotationCounts BuildAnnotations(const AnnotationList& list, host::PartDoc& part);
// A product's own set, at its places in the assembly: it names none of the parts' faces, but its
// anchors select the components' faces and edges where the components place them.
AnnotationCounts BuildAnnotations(const AnnotationList& list, host::AssemblyDoc& assembly);

}  // namespace quilmora::addin_v5
