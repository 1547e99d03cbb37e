// shell_sewing.h: from the face sheets of a shell to solids and sheets, and from those to one body.
#pragma once
#include "reader-v5/kernel/knitting.h"

namespace quilmora::reader {

struct SewingOptions {
  double tolerance = 0;  // The host's, in metres.
  PK_BODY_sewing_type_t type = PK_BODY_sewing_any;
  bool facesAreMissing = false;  // Then no second attempt can close the shell.
  bool knitFirst = false;
  bool check = false;
  bool repair = false;
};

// The connected pieces; closed ones are solids if the type allows. Sheets that nothing would join
// come back as they were, but slivers left beside a solid are deleted.
Bodies SewFaces(const Bodies& sheets, const EdgeCurveMap& curves, const SewingOptions& options);

// What a sewing hands on: its sewn bodies, then its unsewn ones; the input where it gave neither,
// so that no sheet is dropped.
Bodies SewingResult(const Bodies& input, Bodies sewn, const Bodies& unsewn);

// Moves all into the first and returns it; on failure the null tag, with nothing changed.
PK_BODY_t CombineRegions(const Bodies& bodies);

// Grows `box` by the body's. True if the body's box enclosed it already.
bool PsBodyBoxEncloses(PK_BODY_t body, Box3& box);

struct TidyOptions {
  bool simplifyGeometry = false;
  bool fixEdges = false;
  bool shareGeometry = false;
};

// Makes faces and edges analytic where they can be, and joins faces that V5 keeps split.
void TidyExportedBody(PK_BODY_t body, const TidyOptions& options);

}  // namespace quilmora::reader
