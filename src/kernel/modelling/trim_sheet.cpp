// trim_sheet.cpp: trimming a sheet along edges, as after an imprint.
#include "kernel/modelling/trim_sheet.h"

#include <unordered_map>
#include <unordered_set>

#include "kernel/modelling/sheets.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {

// Flood-fills the sheet's faces into numbered pieces, then works out from the given faces which
// whole pieces go, and hands the list of dropped faces to one DeleteFromSheet call. The
// requirements are all tested before that call, so a refused request leaves the body as it was.
void TrimSheet(Store& store, const Body* sheet, std::span<const Edge* const> cuts, FaceSpan faces,
               bool keep) {
  Require(sheet->type == PK_BODY_type_sheet, PK_ERROR_wrong_entity, "only a sheet is trimmed");
  const std::vector<const Face*> all = FacesOf(sheet);
  const std::unordered_set<const Face*> members(all.begin(), all.end());
  for (const Edge* edge : cuts)
    Require(!edge->fins.empty() && members.contains(edge->fins.front()->loop->face),
            PK_ERROR_bad_value, "an edge is not one of the sheet's");
  for (const Face* face : faces)
    Require(members.contains(face), PK_ERROR_bad_value, "a face is not one of the sheet's");
  Require(!faces.empty(), PK_ERROR_bad_value, "no face says which pieces to keep");

  // Pieces by flooding across the edges that are not cut.
  const std::unordered_set<const Edge*> cut(cuts.begin(), cuts.end());
  std::unordered_map<const Face*, int> pieceOf;
  int pieces = 0;
  for (const Face* seed : all) {
    if (pieceOf.contains(seed)) continue;
    std::vector<const Face*> stack{seed};
    pieceOf[seed] = pieces;
    while (!stack.empty()) {
      const Face* face = stack.back();
      stack.pop_back();
      for (const Loop* loop : face->loops)
        for (const Fin* fin : loop->fins) {
          if (cut.contains(fin->edge)) continue;
          // The fins of an edge include the one just come from, whose face already has a piece. As
          // emplace succeeds only for a face without a number, each face is pushed once and the
          // flood ends.
          for (const Fin* other : fin->edge->fins)
            if (pieceOf.emplace(other->loop->face, pieces).second)
              stack.push_back(other->loop->face);
        }
    }
    ++pieces;
  }
  std::unordered_set<int> named;
  for (const Face* face : faces) named.insert(pieceOf[face]);
  std::vector<const Face*> dropped;
  // With pieces 0 and 1 and a given face in 0, keep drops piece 1 and its opposite drops piece 0.
  for (const Face* face : all)
    if (named.contains(pieceOf[face]) != keep) dropped.push_back(face);
  Require(dropped.size() < all.size(), PK_ERROR_failed, "no face would be left");
  if (!dropped.empty()) DeleteFromSheet(store, dropped);
}

}  // namespace quilmora::kernel
