// body_exporter.cpp: faces into shells, and shells into a body.
#include "writer-v5/translator/body_exporter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "translation/kernel_calls.h"
#include "translation/message_ids.h"
#include "writer-v5/api/module.h"
#include "writer-v5/translator/face_geometry.h"

namespace quilmora::writer {
namespace {

using namespace translation;

// Which fins' edges join two faces, as a V5 edge must. Found once for a body: each of its shells
// asks again, and a fin's partner lies anywhere in memory.
class Partners {
 public:
  explicit Partners(const CPsBrep& body) : body_(body), joins_(body.edges.size()) {
    for (std::size_t edge = 0; edge < body.edges.size(); ++edge) {
      const std::vector<FinPlace>& fins = body.edges[edge].fins;
      joins_[edge] = fins.size() == 2 && body.Fin(fins[0]).positive != body.Fin(fins[1]).positive;
    }
  }

  // The other side of the fin at `place`, if it lies on a face that `isInShell` holds.
  template <class IsInShell>
  std::optional<FinPlace> Of(FinPlace place, const IsInShell& isInShell) const {
    const std::size_t edge = body_.Fin(place).edge;
    if (!joins_[edge]) return std::nullopt;
    const std::vector<FinPlace>& fins = body_.edges[edge].fins;
    const bool isFirst = fins[0].surface == place.surface && fins[0].contour == place.contour &&
                         fins[0].edge == place.edge;
    const FinPlace other = fins[isFirst];
    if (!isInShell(other.surface)) return std::nullopt;
    return other;
  }

  // Whether `has` holds for the place of every fin of the face.
  template <class Has>
  bool AllFins(std::size_t face, const Has& has) const {
    const std::vector<CPsContour>& contours = body_.surfaces[face].contours;
    for (std::size_t c = 0; c < contours.size(); ++c)
      for (std::size_t e = 0; e < contours[c].edges.size(); ++e)
        if (!has(FinPlace{face, c, e})) return false;
    return true;
  }

  // Whether each edge of these faces runs against another of them, as in a solid's shell.
  bool AreClosed(const CPsShell& faces) const {
    std::vector<bool> inShell(body_.surfaces.size());
    for (const std::size_t face : faces) inShell[face] = true;
    const auto isInShell = [&](std::size_t face) { return inShell[face]; };
    return std::ranges::all_of(faces, [&](std::size_t face) {
      return AllFins(face, [&](FinPlace place) { return Of(place, isInShell).has_value(); });
    });
  }

 private:
  const CPsBrep& body_;
  std::vector<bool> joins_;  // By edge.
};

// Writes some faces of a body as one shell. An edge to any other face becomes a border.
class ShellWriter {
 public:
  static constexpr std::uint32_t kAbsent = UINT32_MAX;

  // `places` holds kAbsent for each face of the body, and is left so: a body's faces may each be
  // a shell of their own, which must not cost a table of all of them.
  ShellWriter(const CPsBrep& body, const Partners& partners, std::vector<std::uint32_t>& places)
      : body_(body), partners_(partners), places_(places) {}
  ShellWriter(const ShellWriter&) = delete;
  ShellWriter& operator=(const ShellWriter&) = delete;
  ~ShellWriter() {
    for (const auto& [face, written] : faces_) places_[face] = kAbsent;
  }

  // False if its geometry is refused.
  bool Add(ExportContext& context, std::size_t face) {
    std::optional<WrittenFace> written = WriteFaceGeometry(context, body_.surfaces[face]);
    if (!written || places_[face] != kAbsent) return false;
    places_[face] = static_cast<std::uint32_t>(faces_.size());
    faces_.emplace_back(face, std::move(*written));
    return true;
  }

  // The shell's id, or the API's status. The faces made join `made`, in the order made.
  int Write(bool isSolid, std::vector<std::size_t>& made) {
    // In the order of the body's faces, whatever the shell's.
    std::ranges::sort(faces_, {}, &std::pair<std::size_t, WrittenFace>::first);
    for (std::size_t i = 0; i < faces_.size(); ++i)
      places_[faces_[i].first] = static_cast<std::uint32_t>(i);
    for (const auto& [face, written] : faces_) MakeEdgeCurves(face);
    std::vector<OrientedId> faces;
    for (const auto& [face, written] : faces_) {
      const int id = MakeFace(body_.surfaces[face], written);
      if (id <= 0) return status::kRefused;
      faces.push_back({id, !written.sense});
    }
    const int shell = CQNRShell().CreateEntity(faces, isSolid);
    if (shell > 0)
      for (const auto& [face, written] : faces_) made.push_back(face);
    return shell;
  }

 private:
  // Those that this face's positive fins begin, and its borders.
  void MakeEdgeCurves(std::size_t face) const {
    const auto isWritten = [this](std::size_t other) { return places_[other] != kAbsent; };
    partners_.AllFins(face, [&](FinPlace place) {
      const std::optional<FinPlace> partner = partners_.Of(place, isWritten);
      if (partner && !body_.Fin(place).positive) return true;
      std::vector<PCurveRange> sides{PCurveAt(place)};
      if (partner) sides.push_back(PCurveAt(*partner));
      // A failure here makes the loop fail.
      const int edgeCurve = CQNREdgeCurve().CreateEntity(sides);
      CQNRPOEC().CreateEntity(edgeCurve, VertexType::kStart);
      CQNRPOEC().CreateEntity(edgeCurve, VertexType::kEnd);
      return true;
    });
  }

  PCurveRange PCurveAt(FinPlace place) const {
    return faces_[places_[place.surface]].second.contours[place.contour][place.edge];
  }

  static int MakeFace(const CPsSurface& face, const WrittenFace& written) {
    std::vector<int> loops;
    for (std::size_t c = 0; c < face.contours.size(); ++c) {
      std::vector<OrientedId> pcurves;
      for (std::size_t e = 0; e < written.contours[c].size(); ++e)
        pcurves.push_back({written.contours[c][e].pcurve, face.contours[c].edges[e].positive});
      loops.push_back(CQNRLoop().CreateEntity(pcurves, /*isOuter=*/c == 0));
    }
    CQNRFace handle;
    const int id = handle.CreateEntity(loops, written.sense);
    if (id <= 0) return id;
    if (face.attributes.colour) handle.SetColor(ToColor(*face.attributes.colour));
    if (face.attributes.transparency > 0) handle.SetTransparency(face.attributes.transparency);
    return id;
  }

  const CPsBrep& body_;
  const Partners& partners_;
  std::vector<std::uint32_t>& places_;  // Where each face written is in faces_.
  std::vector<std::pair<std::size_t, WrittenFace>> faces_;
};

// A transmit file may give a body's colour only on its faces: a colour that all of them share is
// the body's, and goes where a V5 body keeps its own, so that it reads back as the body's.
VisualAttributes BodyLooks(const CPsBrep& body) {
  VisualAttributes looks = body.attributes;
  if (looks.colour || body.surfaces.empty()) return looks;
  const std::optional<Rgb>& first = body.surfaces.front().attributes.colour;
  const auto shares = [&](const CPsSurface& face) { return face.attributes.colour == first; };
  if (first && std::ranges::all_of(body.surfaces, shares)) looks.colour = first;
  return looks;
}

class BodyWriter {
 public:
  BodyWriter(ExportContext& context, const CPsBrep& body, KernelShare* prepared)
      : context_(context),
        body_(body),
        looks_(BodyLooks(body)),
        states_(body.surfaces.size()),
        partners_(body),
        places_(body.surfaces.size(), ShellWriter::kAbsent),
        prepared_(prepared) {}

  void WriteSolidBody() {
    const bool isWhole = body_.problemFaces.empty() && TrySolid();
    context_.statistics.Record(TypeCode::kSolid, isWhole);
    if (!isWhole) WriteFacesAsSheets();
    ReportUnmeshedFaces(isWhole);
    if (!isWhole) context_.messenger.Log(body_.tag, message::kNoSolid);
  }

  void WriteSheetBody() {
    const bool isWritten = TrySheet();
    const auto isLost = [](FaceState state) { return state == FaceState::kLost; };
    const bool lacksFaces = !body_.problemFaces.empty() || std::ranges::any_of(states_, isLost);
    const int separate = WriteFacesAsSheets();
    ReportUnmeshedFaces(/*isWhole=*/false);
    context_.statistics.Record(TypeCode::kSheet, isWritten && !lacksFaces && separate == 0);
    if (separate > 0)
      context_.messenger.Log(body_.tag, message::kSheetAsFaces, std::to_string(separate));
    else if (!isWritten)
      context_.messenger.Log(body_.tag, message::kNoSheet);
  }

 private:
  enum class FaceState { kWaiting, kInBody, kInSheet, kLost };

  // The shell's id, or a status. A solid's shell needs all its faces.
  int WriteShell(const CPsShell& faces, bool isSolid) {
    // The API would write an open solid's shell as sheets of its own, which no display mesh
    // shows; refused, its faces are written as sheets here.
    if (isSolid && !partners_.AreClosed(faces)) return status::kRefused;
    ShellWriter writer(body_, partners_, places_);
    bool lacksFaces = false;
    const std::string label = context_.messenger.Text(message::kFaceLabel);
    for (const std::size_t face : faces) {
      context_.messenger.Status(label, static_cast<int>(face) + 1, CountOf(body_.surfaces));
      if (writer.Add(context_, face)) continue;
      states_[face] = FaceState::kLost;
      lacksFaces = true;
    }
    if (isSolid && lacksFaces) return status::kRefused;
    const int shell = writer.Write(isSolid, made_);
    if (shell == status::kNotAVertex) {
      // The API has written them as sheets of its own, which show nothing. Only a sheet's faces
      // can come here, which none known do.
      for (const std::size_t face : faces) {
        if (states_[face] != FaceState::kWaiting) continue;
        states_[face] = FaceState::kInSheet;
        context_.messenger.Log(body_.surfaces[face].tag, message::kNoDisplayMesh);
      }
      ++context_.featureCount;
    }
    return shell;
  }

  void Settle(const CPsShell& faces, FaceState state) {
    for (const std::size_t face : faces)
      if (states_[face] == FaceState::kWaiting) states_[face] = state;
  }

  bool TrySolid() {
    std::vector<int> lumps;
    for (const CPsLump& lump : body_.lumps) {
      std::vector<int> shells;
      for (const CPsShell& faces : lump) {
        shells.push_back(WriteShell(faces, /*isSolid=*/true));
        if (shells.back() <= 0) return false;
      }
      lumps.push_back(CQNRLump().CreateEntity(CQNRVolume().CreateEntity(shells)));
    }
    // Users and readers know a solid by the name of the body that holds it.
    if (&body_ != context_.mainSolid && !body_.attributes.name.empty())
      CCatV5Module::SetCurrentBody(CCatV5Module::CreateCurrentBody({body_.attributes.name}, 0));
    return CreateBody<CQNRSolidBody>(lumps, body_.tag);
  }

  bool TrySheet() {
    std::vector<int> shells;
    CPsShell held;
    for (const CPsLump& lump : body_.lumps) {
      const int shell = WriteShell(lump.front(), /*isSolid=*/false);
      if (shell <= 0) continue;
      shells.push_back(shell);
      held.insert(held.end(), lump.front().begin(), lump.front().end());
    }
    if (!CreateBody<CQNRSheetBody>(shells, body_.tag)) return false;
    Settle(held, FaceState::kInBody);
    return true;
  }

  // Only a face that was written is missing from the display: one that was left out has a loss
  // of its own, and one is enough. In a whole solid every face was written.
  void ReportUnmeshedFaces(bool isWhole) {
    if (!mesher_) return;
    for (const PK_FACE_t face : mesher_->Failed()) {
      const auto at = std::ranges::find(body_.surfaces, face, &CPsSurface::tag);
      if (at == body_.surfaces.end()) continue;
      const FaceState state = states_[static_cast<std::size_t>(at - body_.surfaces.begin())];
      if (isWhole || state == FaceState::kInBody || state == FaceState::kInSheet)
        context_.messenger.Log(face, message::kNoDisplayMesh);
    }
  }

  // Gives each face that is still waiting a body of its own. Returns how many are in such sheets.
  int WriteFacesAsSheets() {
    made_.clear();
    for (std::size_t face = 0; face < states_.size(); ++face) {
      if (states_[face] != FaceState::kWaiting) continue;
      const int shell = WriteShell({face}, /*isSolid=*/false);
      if (states_[face] != FaceState::kWaiting) continue;
      const PK_FACE_t tag = body_.surfaces[face].tag;
      if (shell > 0 && CreateBody<CQNRSheetBody>({&shell, 1}, tag))
        states_[face] = FaceState::kInSheet;
      else
        context_.messenger.Log(tag, message::kFaceNotMade);
    }
    return static_cast<int>(std::ranges::count(states_, FaceState::kInSheet));
  }

  template <class Handle>
  bool CreateBody(std::span<const int> members, PK_TOPOL_t extent) {
    Handle handle;
    if (handle.CreateEntity(members, Box(extent), NameOf(body_.attributes)) <= 0) return false;
    context_.Complete(handle, looks_);
    ShowBody(handle, extent);
    if (extent == body_.tag && context_.bodyWritten) context_.bodyWritten(body_, handle, made_);
    made_.clear();
    return true;
  }

  std::optional<QNRBox> Box(PK_TOPOL_t extent) {
    if (extent != body_.tag) return BoxOf(extent);
    if (!prepared_ || isBoxTaken_) {
      // The display mesh is sized by the same box, whose search samples every face.
      auto [box, size] = BoxAndSizeOf(extent);
      bodySize_ = size;
      return box;
    }
    isBoxTaken_ = true;
    return prepared_->box;
  }

  // Gives the body the mesh of its faces, or of the one face that `extent` is.
  void ShowBody(CQNRBody& handle, PK_TOPOL_t extent) {
    if (!mesher_) {
      if (prepared_)
        mesher_ = std::move(prepared_->mesher);
      else
        mesher_.emplace(context_.copies.MeshOf(body_, bodySize_));
    }
    std::vector<PK_FACE_t> faces;
    std::unordered_map<PK_FACE_t, QNRColor> colours;
    std::unordered_map<PK_FACE_t, int> transparency;
    constexpr Rgb kPartBodyColour{210, 210, 255};
    for (const CPsSurface& surface : body_.surfaces) {
      if (extent != body_.tag && surface.tag != extent) continue;
      faces.push_back(surface.tag);
      const VisualAttributes& own = surface.attributes;
      colours[surface.tag] = ToColor(own.colour.value_or(looks_.colour.value_or(kPartBodyColour)));
      transparency[surface.tag] =
          own.transparency ? own.transparency : body_.attributes.transparency;
    }
    if (auto mesh = mesher_->MeshOf(faces, colours, transparency))
      handle.KeepDisplayMesh(std::move(*mesh));
  }

  ExportContext& context_;
  const CPsBrep& body_;
  const VisualAttributes looks_;
  std::vector<FaceState> states_;
  Partners partners_;
  std::vector<std::uint32_t> places_;    // Lent to each shell's writer.
  std::vector<std::size_t> made_;        // The faces of the body in hand, as the API numbers them.
  std::optional<DisplayMesher> mesher_;  // Made when the first body is written.
  KernelShare* prepared_;                // Null if the kernel is asked in turn.
  bool isBoxTaken_ = false;
  std::optional<double> bodySize_;  // Once the body's own box is found.
};

}  // namespace

void Export(ExportContext& context, const CPsBrep& body) {
  BodyWriter writer(context, body, context.shares.Take(body, context.copies));
  if (body.type == TypeCode::kSolid)
    writer.WriteSolidBody();
  else
    writer.WriteSheetBody();
}

}  // namespace quilmora::writer
