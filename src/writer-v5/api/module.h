// module.h: the operations of the write API on whole documents.
//
// Each acts on the session's current document (session.h), leaves its lines in the trace log and
// its record in the journal, and returns 0, an id or a negative status. None throws.
#pragma once
#include <span>

#include "common/bytes.h"
#include "writer-v5/annotation/annotation_records.h"
#include "writer-v5/support/api_records.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
struct CgrRepCollection;
}

namespace quilmora::writer {

// For CloseV5File.
inline constexpr int kCurrentDocument = 0;
inline constexpr int kAllDocuments = -1;

class CCatV5Module {
 public:
  // Settings for the next document: one kind at a time. A refused call also refuses the creation
  // of that kind until the next CloseV5File. The release index is 0 for V5R10 and 16 for V5R26;
  // without these calls it is 0.
  static int InitializeCATPart(const ApiRecord& defaults, int release);
  static int InitializeCATProduct(int release);

  // Makes the document that the extension names, and makes it current. The disk is not touched
  // until it is closed. With `keepIdentity` it takes over that of the document now at `path`.
  static int CreateV5File(std::string_view path, bool keepIdentity = false);
  static int CreateV5FileWithJournal(std::string_view path,
                                     std::optional<std::string_view> journalPath,
                                     int& journalResult, bool keepIdentity = false);
  // Saves and destroys. Returns 1 for one document, 0 for all or none, or the status of a failure.
  static int CloseV5File(int id);

  static int EnableXmlJournal(std::optional<std::string_view> journalPath);
  static int EnableVisualization();
  static int SetBoundingSphere(const BoundingSphere& sphere);
  static int SetFileProperties(const FileProperties& properties);
  static int SetPreview(ByteView image);
  // Of the document-handle API, which is switched off: each answers status::kCreateFailed.
  static int CreateCATPart();
  static int CreateCATProduct();
  static int CreateCGR();
  // A part or a product without an image of its own shows its display meshes, shaded; without
  // either it has no preview.
  static int DrawPreview();

  // Of any document; a product has no planes to hide.
  static int SetDefaultPlanesOff();
  // Parts.
  // Of a part or a product.
  static int SetParameterDetails(std::span<const ParameterItem> parameters);
  // Despite its name it leaves the current body as it is. A parent of 0 is the part.
  static int CreateCurrentBody(const ApiRecord& body, int parentId);
  static int SetCurrentBody(int bodyId);
  static int PublishBody(int bodyId, std::string_view name);
  static int FindIdByName(std::string_view name);
  // `names` may be shorter than `layers`.
  static int SetLayers(std::span<const int> layers, std::span<const std::string> names = {});
  static int CreateFilter(std::span<const int> layers, std::string_view name, int visibility);
  // Returns the view's number, from 1. A name given twice gets a suffix: "Top", then "Top_2".
  static int CreatePartNamedView(const NamedViewRecord& view);
  // Returns the set's number, from 1. Bodies join it through CQNRBody::AddToSelectionSet.
  static int CreateSelectionSet(std::string_view name);
  // A 3D annotation of the current part, in a view of its own. Returns its number, from 1; a
  // datum target whose datum number names no datum is written as a target of no datum.
  static int CreatePartAnnotation(const Annotation3D& annotation);
  // A capture of the part's annotations. Returns its number, from 1.
  static int CreateAnnotation(const CaptureRecord& capture);
  // Numbers that name no annotation are passed over.
  static int CaptureWithAnnotations(int capture, std::span<const int> annotations);
  // The bodies, by their numbers from 1, whose showing the capture manages; numbers that name no
  // body are passed over. status::kNotSupported before V5R16, whose captures keep no bodies.
  static int CaptureWithBodies(int capture, std::span<const int> bodies);

  // Products. `matrix` is empty, or has four rows: the three axes and the origin in millimetres,
  // each followed by one unused value. Components can be added only at the top, with parent 0:
  // any other parent is status::kBadParentComponent, since what lies beneath a component is kept
  // in the component's own document.
  static int AddExistingComponent(std::string_view path, std::span<const double> matrix = {},
                                  int parentId = 0);
  static int SetComponentColor(int component, const QNRColor& color);
  static int SetComponentVisibility(int component, int visibility);
  static int SetComponentTransparency(int component, int transparency);
  static int SetComponentLineType(int component, int type);
  static int SetComponentLineThickness(int component, int thickness);
  static int SetComponentInstanceName(int component, std::string_view name);
  static int SetComponentProductProp(int component, const FileProperties& properties);
  // The instances inside a component. In the calls on them, kUnset leaves a value as it is.
  static int GetSubComponents(int component, std::vector<SubComponent>& subComponents);
  static int SetSubCompColor(int component, int subComponent, const QNRColor& color);
  static int SetSubCompVisibility(int component, int subComponent, int visibility);
  static int SetSubCompTransparency(int component, int subComponent, int transparency);
  static int SetSubCompLineType(int component, int subComponent, int type);
  static int SetSubCompLineThickness(int component, int subComponent, int thickness);

  // Texts must lie within the basic plane of Unicode. ConvertPath returns the length in bytes.
  static int ConvertPath(std::u16string_view path, std::string& utf8);
  static int ValidateUtf8(std::string_view text);

  // The next .cgr document: its release index, and whether its scene graph lists its bodies or is
  // a tree of rep collections, which SetCgrScene then gives.
  static int InitializeCGR(int release, bool bodyList);
  // Of the current .cgr document of rep collections: status::kRefused for any other document, or
  // a second scene; what SetVisualData answers for a bad body; status::kBadTessellation for a key
  // shared twice, an instance of a rep that is not written before it, nesting beyond 200, or a
  // wire rep that is empty, has more than 255 points or polylines, or a polyline without points,
  // and for a matrix or point that is not a finite number; status::kBadTransparency for a
  // collection's transparency outside 0 to 255.
  static int SetCgrScene(const CgrRepCollection& root);

  // Has the next product record the overrides of its components for scenes; status::kRefused
  // when it is already set. Scenes themselves are not written yet.
  static int SetNextDocumentFlag();
  static int SetComponentMaterial(int component, const MaterialRecord& material);

  // Named views, section views and scenes of the current product. A record is checked as it must
  // be, and then refused with status::kNotSupported: the layout of these records is not known.
  static int CreateProductNamedView(const ProductNamedViewRecord& view);
  static int CreateSectionView(const SectionViewRecord& section);
  // Needs a product made after SetNextDocumentFlag.
  static int CreateScene(const SceneRecord& scene);
  // No file and no description gives the layout of the data block, so it is refused with
  // status::kNoSubComponents; an empty block is status::kNotAProduct, as outside a product.
  static int SetComponentData(int component, ByteView data);
};

}  // namespace quilmora::writer
