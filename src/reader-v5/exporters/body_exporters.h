// body_exporters.h: from the face sheets of skins up to the finished bodies of a group.
//
// Each level hands its results to the exporter of its owner: faces to their skin, which sews them;
// skins to their body, which cuts the voids; bodies to their group, which names what goes out.
#pragma once
#include <span>

#include "model-v5/entities/group.h"
#include "model-v5/entities/solid_topology.h"
#include "reader-v5/exporters/translator.h"
#include "reader-v5/geometry/face_trimming.h"

namespace quilmora::reader {

// The name that a face's outputs take from the group that made it: a solid group's is its owning
// feature's.
std::optional<std::string> FaceProducerName(v5::CC5Entity& group);

// A face that could not be made, by its record, with the message that says why.
struct LostFace {
  int record, message;
};

// For solid and surface groups, and for the solids and skins of compound groups.
class ExpPsMultiLumpBody final : public Exporter<v5::CC5Group> {
 public:
  using Exporter::Exporter;
  int Export() override;
  int Complete() override;

  // `fromSolid`: they stand for a V5 volume, so any that is not a solid is a loss.
  void Add(const Bodies& bodies, bool fromSolid, bool atFront = false);
  // Each is told once the group is written, since only then is it known what went out of it.
  void NoteMissingFaces(std::span<const LostFace> faces);
  void SetSolidName(std::string name) { solidName_ = std::move(name); }

 private:
  Appearance SelectionAppearance();
  void CompleteSeparateSheets();
  void CompleteJoinedBodies();
  // Returns whether all went out.
  bool CompleteAsOne(const Bodies& bodies, const std::string& name);
  bool CompleteEachAlone(const Bodies& bodies, const std::string& itemName);
  void ReportOutcome(bool allWentOut, bool hasSolids);
  // A body of so many faces went out under `name`, empty for none.
  void NoteWritten(int faces, const std::string& name);
  // " (9 faces)", or " (5 faces in "Part_SHEETS")" where they went out under another name, as
  // `info` lists the output; empty if nothing went out.
  std::string WrittenFaces();

  bool isSolid_ = false;
  bool lacksFaces_ = false;
  bool isLeftOpen_ = false;
  std::string solidName_;
  Bodies bodies_;
  std::vector<LostFace> lostFaces_;
  std::vector<std::pair<std::string, int>> written_;  // Faces by the name they went out under.
};

class ExpPsBody final : public Exporter<v5::CC5Body> {
 public:
  using Exporter::Exporter;
  int Export() override;
  int Complete() override;

  // What one skin was sewn into: more than one solid where V5 lets it touch itself.
  void AddSkin(Bodies lumps) { skins_.push_back(std::move(lumps)); }

 private:
  // `isCut` is false where the voids could not be cut, and the lumps are given as they were.
  Bodies CutVoids(bool& isCut);

  std::vector<Bodies> skins_;
};

class ExpPsSkin final : public Exporter<v5::CC5Skin> {
 public:
  using Exporter::Exporter;
  int Export() override;
  int Complete() override;

  // What was read ahead of one of its faces; empty if nothing was.
  std::optional<FaceTraces> TakeTraces(const v5::CC5Face& face);
  // The first attempt at the sheet of one of its faces, made ahead of it with those of the next
  // faces; empty if none was. Asked for as the face's sheet is made.
  std::optional<SheetAhead> TakeSheetAhead(v5::CC5Face& face, const FaceTraces* traces);
  void AddSheet(PK_BODY_t sheet) { sheets_.push_back(sheet); }
  void NoteMissingFace(const LostFace& face) {
    lacksFaces_ = true;
    lostFaces_.push_back(face);
  }
  EdgeCurveMap& GetCurveMap() { return curves_; }
  // The name of a group that made some of its faces, worked out once for them all.
  const std::optional<std::string>& GetProducerName(v5::CC5Entity& group);

 private:
  bool IsVolume() const { return Self().IsOwnedBy(v5::entity_type::kBody); }
  Bodies Sew();
  Bodies KeepSeparate();
  void CombineAsRegions();
  // Reads ahead, at once, what of the faces' sheets needs no kernel.
  void TraceFaces();

  bool IsOwnFace(const v5::CC5Face& face) const;
  std::optional<FaceTraces> TakeTracesAt(int position);
  // Makes the first attempts of `first`, which is being made, and of the faces after it up to
  // the place `end`.
  void MakeSheetsAheadFrom(v5::CC5Face& first, const FaceTraces* traces, int end);
  void DropSheetsAhead();

  std::vector<std::optional<FaceTraces>> traces_;  // By the face's place in the skin.
  std::map<int, FaceTraces> tracesTaken_;          // By place, taken for sheets made ahead.
  std::map<int, SheetAhead> sheetsAhead_;          // By place.
  int aheadEnd_ = 0;                               // The places before it were tried.
  std::vector<int> tracedFaces_;                   // Their records.
  FaceTracer* tracer_ = nullptr;                   // Holds the traces in place of traces_.
  Bodies sheets_;
  EdgeCurveMap curves_;
  std::map<int, std::optional<std::string>> producers_;  // By the group's record.
  bool lacksFaces_ = false;
  std::vector<LostFace> lostFaces_;
};

}  // namespace quilmora::reader
