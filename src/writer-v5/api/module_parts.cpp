// module_parts.cpp: the operations on a part's bodies, layers and parameters.
#include "writer-v5/annotation/annotation_release.h"
#include "writer-v5/api/module_call.h"
#include "writer-v5/cgr/cgr_file.h"
#include "writer-v5/part/part.h"

namespace quilmora::writer {
namespace {

// The result of `call` on the current part.
template <class Call>
int WithPart(Call&& call) noexcept {
  // The part is looked up through CurrentPart(), whose dynamic_cast gives null when the current
  // document is a product or a .cgr. In that case `call` does not run and the answer is kNotAPart.
  return WithDocument([&](CCatiaV5File&) {
    CCatV5Part* part = CurrentPart();
    return part ? call(*part) : status::kNotAPart;
  });
}

// The same for an operation that is traced, whatever the current document is.
template <class Trace, class Call>
int TracedWithPart(std::string_view operation, Trace&& traceArguments, Call&& call) noexcept {
  // The arguments are traced before the part is looked up, so a call refused with kNotAPart still
  // has its name, arguments and result handed to the trace.
  return Guarded(status::kCallFailed, [&] {
    const CallTrace trace = TraceModuleCall(operation);
    traceArguments(trace);
    return trace.Return(WithPart(call));
  });
}

}  // namespace

// A part and a .cgr document each switch their planes off in their own way. On a document of
// another kind neither branch acts, yet the entry is still journalled and the answer is kOk.
int CCatV5Module::SetDefaultPlanesOff() {
  return Guarded(status::kCallFailed, [] {
    const CallTrace trace = TraceModuleCall("SetDefaultPlanesOff");
    return trace.Return(WithDocument([](CCatiaV5File& document) {
      if (CCatV5Part* part = CurrentPart()) part->Tree().SetDefaultPlanesOff();
      if (auto* cgr = dynamic_cast<CCatV5CGR*>(&document)) cgr->SetDefaultPlanesOff();
      document.Journal().WriteXmlEntity(kUnset,
                                        {"DEFAULTPLANESOFF", XmlText().Element("DtmPlane", 1)});
      return status::kOk;
    }));
  });
}

// Parts and products hold parameters; a .cgr document has none.
int CCatV5Module::SetParameterDetails(std::span<const ParameterItem> parameters) {
  // This answer comes before the trace is opened, so the call is not traced for a .cgr document.
  // Without a current document the cast gives null and the decision falls to WithDocument below.
  if (dynamic_cast<CCatV5CGR*>(CurrentDocument())) return status::kNoParameters;
  return Guarded(status::kCallFailed, [&] {
    const CallTrace trace = TraceModuleCall("SetParameterDetails");
    return trace.Return(WithDocument([&](CCatiaV5File& document) {
      const DocumentKind kind = document.Kind();
      if (kind != DocumentKind::kPart && kind != DocumentKind::kProduct) return status::kNotAPart;
      return document.SetParameterDetails(parameters);
    }));
  });
}

// Creates the body under `parentId` and returns its id. The arguments are traced first, and the
// journal entry follows only once the tree has given the body an id.
int CCatV5Module::CreateCurrentBody(const ApiRecord& body, int parentId) {
  const auto traceArguments = [&](const CallTrace& trace) {
    trace.Argument("EntityName", EntityName(body.name))
        .Argument("Color", body.color)
        .Argument("Layer", body.layer)
        .Argument("Visibility", body.visibility);
    TraceLineStyles(trace, body);
    trace.Argument("BodyType", static_cast<int>(body.bodyKind)).Argument("ParentID", parentId);
  };
  return TracedWithPart("CreateCurrentBody", traceArguments, [&](CCatV5Part& part) {
    const int id = part.Tree().CreateBody(body, parentId);
    // A negative value is a status and not an id. It goes back to the caller with no journal
    // entry.
    if (id < 0) return id;
    return part.Journal().Record(id, [&] {
      JournalRecord record{"CreateBody", {}};
      AppendXmlBodyDetails(record.body, body, parentId);
      return record;
    });
  });
}

// Unlike CreateCurrentBody, this journals refusals too. The first argument of WriteXmlEntity tells
// them apart: kUnset when the body was set, the refusing status otherwise.
int CCatV5Module::SetCurrentBody(int bodyId) {
  const auto traceArguments = [&](const CallTrace& trace) {
    trace.Argument("CurrentBodyID", bodyId);
  };
  return TracedWithPart("SetCurrentBody", traceArguments, [&](CCatV5Part& part) {
    const int result = part.Tree().SetCurrentBody(bodyId);
    part.Journal().WriteXmlEntity(result == status::kOk ? kUnset : result,
                                  {"SetBody", XmlText().Element("CurrBodyID", bodyId)});
    return result;
  });
}

// Goes through WithPart and not TracedWithPart, so it adds no trace entry of its own. The part
// receives the name as given, while the journal gets the form SanitizeEntityName returns. Refusals
// are not journalled.
int CCatV5Module::PublishBody(int bodyId, std::string_view name) {
  return WithPart([&](CCatV5Part& part) {
    const int result = part.PublishBody(bodyId, name);
    if (result != status::kOk) return result;
    return part.Journal().Record(result, [&] {
      return JournalRecord{
          "PublishBody",
          XmlText().Element("BodyID", bodyId).Element("PubName", SanitizeEntityName(name))};
    });
  });
}

// Of any document; only a part has named bodies.
int CCatV5Module::FindIdByName(std::string_view name) {
  // WithPart would answer kNotAPart for a product or a .cgr document, so the part is looked up
  // here and its absence is reported as kNameNotFound.
  return WithDocument([&](CCatiaV5File&) {
    CCatV5Part* part = CurrentPart();
    return part ? part->FindIdByName(name) : status::kNameNotFound;
  });
}

// Names are matched to layers by position, and a layer beyond the end of `names` gets an empty
// one. With layers {3, 4} and names {"A"}, both numbers passing IsLayer, 3 is registered as "A"
// and 4 without a name.
int CCatV5Module::SetLayers(std::span<const int> layers, std::span<const std::string> names) {
  return WithPart([&](CCatV5Part& part) {
    int result = status::kOk;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      // A bad layer does not stop the loop. The good ones before and after it are registered and
      // stay so, although the call then returns kBadLayer.
      if (IsLayer(layers[i]))
        part.Tree().Layers().RegisterLayer(layers[i], i < names.size() ? names[i] : "");
      else
        result = status::kBadLayer;
    }
    // The journal gets the caller's whole list, so NLayers also counts layers refused above.
    return part.Journal().Record(result, [&] {
      return JournalRecord{
          "Layer", XmlText().Line("NLayers", layers.size()).Element("Layer_numbers", layers)};
    });
  });
}

// Creates a filter over `layers` in the part's layer table. Every requested layer is traced on a
// row of its own, whether or not the table knows it.
int CCatV5Module::CreateFilter(std::span<const int> layers, std::string_view name, int visibility) {
  const auto traceArguments = [&](const CallTrace& trace) {
    trace.Argument("NumberOfLayers", layers.size());
    for (const int layer : layers) trace.Row(layer);
    trace.Argument("FilterName", EntityName(name)).Argument("Visibility", visibility);
  };
  return TracedWithPart("CreateFilter", traceArguments, [&](CCatV5Part& part) {
    LayerTable& table = part.Tree().Layers();
    const int result = table.CreateFilter(layers, name, visibility);
    // kFilterIncomplete passes on to the journal like kOk and is still what Record is given. Other
    // statuses return here and leave no entry.
    if (result != status::kOk && result != status::kFilterIncomplete) return result;
    return part.Journal().Record(result, [&] {
      // The entry lists what the table returns as registered, and LayerCount is the size of that
      // list, not of `layers`.
      const std::vector<int> used = table.Registered(layers);
      return JournalRecord{"Filter", XmlText()
                                         .Line("FilterName", name)
                                         .Line("LayerCount", used.size())
                                         .Line("Layers", std::span(used))
                                         .Element("Visibility", XmlVisibility(visibility))};
    });
  });
}

// WithPart would answer kNotAPart before the view could be checked, so this uses WithDocument and
// finds the part itself. A faulty view sent to a product is therefore reported as a faulty view.
int CCatV5Module::CreatePartNamedView(const NamedViewRecord& view) {
  return WithDocument([&](CCatiaV5File&) {
    // The record is judged before the document.
    if (const int checked = CheckNamedView(view); checked != status::kOk) return checked;
    CCatV5Part* part = CurrentPart();
    if (part == nullptr) return status::kNotAPart;
    // The number from Add is what the caller gets, while the journal entry below carries kUnset in
    // its place.
    const int number = part->Views().Add(view, part->Tree().Links());
    part->Journal().WriteXmlEntity(kUnset, WriteXmlPartNamedView(view));
    return number;
  });
}

// The name is cleaned once and that one string serves both the set and its journal entry, so the
// two agree.
int CCatV5Module::CreateSelectionSet(std::string_view name) {
  return WithPart([&](CCatV5Part& part) {
    const std::string clean = SanitizeEntityName(name);
    const int number = part.Sets().Create(clean);
    if (number < 0) return number;
    return part.Journal().Record(number, [&] {
      return JournalRecord{"SelectionSet", XmlText().Element("SSN", clean)};
    });
  });
}

namespace {

// The word for the "Kind" line of an annotation's entry. The switch has no default, so a
// compiler's switch warning can point out an enumerator added later; until it has a case, it
// yields an empty word.
constexpr std::string_view KindWord(AnnotationKind kind) {
  switch (kind) {
    case AnnotationKind::kText:
      return "Text";
    case AnnotationKind::kFlagNote:
      return "FlagNote";
    case AnnotationKind::kDatum:
      return "Datum";
    case AnnotationKind::kDatumTarget:
      return "DatumTarget";
    case AnnotationKind::kTolerance:
      return "GeometricalTolerance";
    case AnnotationKind::kRoughness:
      return "Roughness";
    case AnnotationKind::kDimension:
      return "Dimension";
  }
  return "";
}

// Builds the placement lines that AnnotationXml inserts as ready markup. CaptureXml writes its own
// set instead, because a capture has leader and anchor positions among these lines and no Angle or
// ParallelToScreen.
XmlText PlacementXml(const AnnotationPlacement& place) {
  XmlText xml;
  xml.Line("ViewPlane", place.origin, place.xAxis, place.yAxis)
      .Line("AnnotPos", Vec2{place.x, place.y})
      .Line("ShiftDist", place.depth)
      .Line("Angle", place.angle)
      .Line("ParallelToScreen", place.parallelToScreen ? 1 : 0);
  return xml;
}

// The lines up to NoOfHyperlinks are written for every kind, and only the number of hyperlinks is
// given, not the links.
JournalRecord AnnotationXml(const Annotation3D& annotation) {
  XmlText body;
  body.Line("Kind", KindWord(annotation.kind))
      .Markup(PlacementXml(annotation.place).Text())
      .Line("Text", annotation.text)
      .Line("Label", annotation.label)
      .Line("NoOfHyperlinks", static_cast<int>(annotation.hyperlinks.size()));
  // The kind decides what follows: a datum target adds DatumNumber, a dimension adds DimensionType
  // and Value, and a text adds nothing.
  if (annotation.kind == AnnotationKind::kDatumTarget) body.Line("DatumNumber", annotation.datum);
  if (annotation.kind == AnnotationKind::kDimension)
    body.Line("DimensionType", annotation.dimension.type).Line("Value", annotation.dimension.value);
  return {"QNRANNOTATION", std::move(body)};
}

// Builds a capture's entry from three pieces: `view` and `text` are filled first, then nested in
// `body` as ViewSet and TextProperties. They must be complete before `body` takes them.
JournalRecord CaptureXml(const CaptureRecord& capture) {
  // A capture without a placement is written with the values of a default AnnotationPlacement, so
  // its ViewPlane, ShiftDist and AnnotPos lines are present all the same.
  const AnnotationPlacement place = capture.place.value_or(AnnotationPlacement{});
  XmlText view, text, body;
  view.Line("ViewPlane", place.origin, place.xAxis, place.yAxis)
      .Line("ShiftDist", place.depth)
      .Line("LeaderPos", capture.leaderPosition)
      .Line("AnnotPos", Vec2{place.x, place.y})
      .Line("AnchorPos", capture.anchorPosition)
      .Line("IsLeader", capture.isLeader ? 1 : 0);
  const CaptureTextStyle& style = capture.text;
  text.Line("Font", style.fontSize, style.fontStyle)
      .Line("Font_Type", style.fontType)
      .Line("TextColor", style.textColor)
      .Line("FrameColor", style.frameColor);
  // A missing name or hidden text becomes an empty line rather than a left-out one, so the set of
  // lines is the same for every capture.
  body.Line("Name", capture.name.value_or(""))
      .Line("HiddenText", capture.hiddenText.value_or(""))
      .Line("ViewSet", view)
      .Line("TextProperties", text)
      .Line("Visibility", capture.shown ? "QNR_SHOW" : "QNR_HIDE")
      .Line("ThreeDState", capture.threeDState ? 1 : 0)
      .Line("ActiveViewState", capture.activeView ? 1 : 0)
      .Line("ClippingPlane", capture.clippingPlane ? 1 : 0)
      .Line("CurrentState", capture.current ? 1 : 0)
      .Line("ManageHideShowBody", capture.manageHideShowBody ? 1 : 0)
      .Line("LayerName", capture.layerName)
      .Line("Layer", capture.layer)
      .Line("NamedViewId", capture.namedView);
  return {"QNRCAPTURE", std::move(body)};
}

}  // namespace

// The annotation is added first because its number is also the id of the journal entry. A negative
// number is a refusal and is returned without an entry.
int CCatV5Module::CreatePartAnnotation(const Annotation3D& annotation) {
  return WithPart([&](CCatV5Part& part) {
    const int number = part.Annotations().Add(annotation);
    if (number < 0) return number;
    part.Journal().WriteXmlEntity(number, AnnotationXml(annotation));
    return number;
  });
}

// Takes a CaptureRecord and adds a capture, not an Annotation3D; those go through
// CreatePartAnnotation.
int CCatV5Module::CreateAnnotation(const CaptureRecord& capture) {
  return WithPart([&](CCatV5Part& part) {
    // A named view lends its camera: the screen's axes and the origin.
    std::vector<ViewAxes> planes;
    // Views are numbered from 1 while `planes` counts from 0, so view 1 lies at planes[0]. Keeping
    // every view in order preserves that match.
    for (int view = 1; view <= part.Views().Count(); ++view) {
      const ViewPlane& plane = part.Views().Plane(view);
      // The order changes here: a ViewPlane starts with the origin (0 to 2) followed by the two
      // axes (3 to 8), whereas ViewAxes takes the axes first and the origin last.
      planes.push_back({plane[3], plane[4], plane[5], plane[6], plane[7], plane[8], plane[0],
                        plane[1], plane[2]});
    }
    const int number =
        part.Annotations().AddCapture(capture, planes, part.Release(), part.Tree().Layers());
    if (number < 0) return number;
    // As the part's named views, under no id.
    part.Journal().WriteXmlEntity(kUnset, CaptureXml(capture));
    return number;
  });
}

// Lists annotations in an existing capture. A negative result returns unjournalled; otherwise the
// entry repeats the ids and their count as the caller gave them.
int CCatV5Module::CaptureWithAnnotations(int capture, std::span<const int> annotations) {
  return WithPart([&](CCatV5Part& part) {
    const int result = part.Annotations().ListInCapture(capture, annotations);
    if (result < 0) return result;
    return part.Journal().Record(result, [&] {
      XmlText body;
      body.Line("CaptureId", capture)
          .Line("NoOfAnnotations", static_cast<int>(annotations.size()))
          .Line("AnnotationIds", annotations);
      return JournalRecord{"CAPTUREWITHANNOTATIONS", std::move(body)};
    });
  });
}

int CCatV5Module::CaptureWithBodies(int capture, std::span<const int> bodies) {
  return WithPart([&](CCatV5Part& part) {
    // Captures show bodies from V5R16, whatever the ids say.
    if (!AnnotationRelease(part.Release()).HasCaptureTexts()) return status::kCaptureTooEarly;
    // Captures count from 1. With two captures, 1 and 2 pass, while 0 and 3 give kBadCapture.
    if (capture < 1 || capture > part.Annotations().CaptureCount()) return status::kBadCapture;
    // Collects the feature ids that ListBodiesInCapture takes in place of body ids. If only 5 is a
    // body, {5, 99} goes on with one feature and {99} ends in kUnknownBody.
    std::vector<FeatureId> features;
    for (const int body : bodies)
      if (part.Tree().IsBody(body)) features.push_back(part.Tree().BodyFeature(body));
    // Ids that name no body are passed over, but a call that shows nothing has not succeeded.
    if (!bodies.empty() && features.empty()) return status::kUnknownBody;
    // An empty `bodies` also reaches this call, with an empty feature list.
    const int result = part.Annotations().ListBodiesInCapture(capture, features);
    if (result < 0) return result;
    // The entry holds the ids as passed, so NOOFBODIES can exceed the number of features listed
    // when some ids named no body.
    return part.Journal().Record(result, [&] {
      XmlText body;
      body.Line("CAPTUREID", capture)
          .Line("NOOFBODIES", static_cast<int>(bodies.size()))
          .Line("BODYIDS", bodies);
      return JournalRecord{"CAPTUREWITHBODIES", std::move(body)};
    });
  });
}

}  // namespace quilmora::writer
