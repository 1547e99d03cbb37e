// module_products.cpp: the operations on a product's components.
#include <fmt/format.h>

#include "writer-v5/api/module_call.h"
#include "writer-v5/document/document.h"
#include "writer-v5/product/product.h"

namespace quilmora::writer {
namespace {

// Values in one row of a transform, and also its number of rows: a full matrix is a flat run of 4
// * 4 = 16 doubles, and row i starts at index 4 * i.
constexpr std::size_t kMatrixOrder = 4;

// Null when there is no current document or it is not a product, so callers must test the result.
CCatV5Product* CurrentProduct() { return dynamic_cast<CCatV5Product*>(CurrentDocument()); }

// The result of `call` on the current product.
template <class Call>
int WithProduct(Call&& call) noexcept {
  return WithDocument([&](CCatiaV5File&) {
    CCatV5Product* product = CurrentProduct();
    return product ? call(*product) : status::kNotAProduct;
  });
}

// Journals `result`, whichever kind of document is current.
template <class MakeRecord>
int Journalled(int result, MakeRecord&& makeRecord) noexcept {
  // The operation has already ended and only its status arrives here, so refusals reach the
  // journal as well, kNotAProduct among them. That is why the document is taken as it is and not
  // cast to a product.
  return WithDocument(
      [&](CCatiaV5File& document) { return document.Journal().Record(result, makeRecord); },
      result);
}

// A component, or an instance inside one; only on the latter can a value be left as it is.
struct Target {
  // {3} means component 3 itself, {3, 2} means instance 2 inside it.
  int component;
  std::optional<int> subComponent = {};
};

// Checks in a fixed order: the product, then the value, then the target. A bad colour for a
// component that does not exist is thus reported as a bad colour. `change` runs only when all
// three pass, so a refused call alters nothing.
template <class Change>
int ChangeLook(Target target, int valueStatus, Change&& change) noexcept {
  return WithProduct([&](CCatV5Product& product) {
    if (valueStatus != status::kOk) return valueStatus;
    ComponentLook* look = target.subComponent
                              ? product.FindLook(target.component, *target.subComponent)
                              : product.FindLook(target.component);
    if (look == nullptr) return status::kRefused;
    change(*look);
    return status::kOk;
  });
}

// Sets one field of a look, chosen by the member pointer. `unchanged` is the value that means
// "leave it", and it has that meaning only on an instance. Transparency kUnset on {3, 2} gives kOk
// and keeps the field, while on {3} it must pass the validity check like any other number.
template <class Value>
int SetAppearance(Target target, std::optional<Value> Appearance::*member, const Value& value,
                  bool valid, int refusal, const Value& unchanged) noexcept {
  const bool keep = target.subComponent && value == unchanged;
  // Even when the value is kept, ChangeLook still looks the target up, so an instance that does
  // not exist gives kRefused.
  return ChangeLook(target, valid || keep ? status::kOk : refusal, [&](ComponentLook& look) {
    if (!keep) look.appearance.*member = value;
  });
}

// For colours the value that leaves an instance as it is is a default-constructed QNRColor; the
// setters for plain numbers use kUnset.
int SetColor(Target target, const QNRColor& color) {
  return SetAppearance(target, &Appearance::color, color, color.IsValid(), status::kBadColor, {});
}

int SetTransparency(Target target, int transparency) {
  return SetAppearance(target, &Appearance::transparency, transparency, IsByte(transparency),
                       status::kBadTransparency, kUnset);
}

int SetLineType(Target target, int type) {
  return SetAppearance(target, &Appearance::lineType, type, IsLineType(type), status::kBadLineType,
                       kUnset);
}

int SetLineThickness(Target target, int thickness) {
  return SetAppearance(target, &Appearance::lineThickness, thickness, IsLineThickness(thickness),
                       status::kBadLineThickness, kUnset);
}

// There is no refusal for the value itself: anything other than kHidden shows the target. Only an
// instance given kUnset keeps its present state.
int SetVisibility(Target target, int visibility) {
  const bool keep = target.subComponent && visibility == kUnset;
  return ChangeLook(target, status::kOk, [&](ComponentLook& look) {
    if (!keep) look.shown = visibility != kHidden;
  });
}

// Returns at once when the trace is off, which spares the formatting. The span is a copy, so
// stepping through it leaves the caller's matrix alone.
void TraceMatrix(const CallTrace& trace, std::span<const double> matrix) {
  if (!trace) return;
  trace.Line(matrix.empty() ? "Transform\t:NULL" : "Transform:");
  // Prints whole rows of four: 16 values make four lines, and a remainder shorter than a row is
  // not printed. This matters because the matrix is traced before its size is checked.
  for (; matrix.size() >= kMatrixOrder; matrix = matrix.subspan(kMatrixOrder))
    trace.Line(fmt::format("\t{:14.8f} ", fmt::join(matrix.first(kMatrixOrder), " ")));
}

// Adds a component directly under the current product. The file is settled before the matrix is
// measured, so a missing file with a matrix of the wrong size is reported as kComponentNotFound.
int AddComponent(std::string_view path, std::span<const double> matrix, int parentId) {
  CCatV5Product* product = CurrentProduct();
  if (product == nullptr) return status::kComponentOutsideProduct;
  // What lies beneath a component is stored in that component's own document.
  if (parentId != 0) return status::kBadParentComponent;
  if (path.empty()) return status::kBadPath;
  // A component of this translation lies as a draft until the whole product is written.
  const os::Path drafted = WhereDocumentLies(os::Path(path));
  // When WhereDocumentLies answers with a different path, the component is still a draft and its
  // final path is accepted without looking for a file there. Otherwise the file must be found.
  const std::optional<os::Path> file =
      drafted != os::Path(path) ? std::optional<os::Path>(path) : os::FindExisting(path);
  if (!file) return status::kComponentNotFound;
  if (matrix.empty()) return product->AddComponent(*file, {});
  if (matrix.size() != kMatrixOrder * kMatrixOrder) return status::kRefused;
  // Takes the first three values of a row and drops the fourth. row(3) reads indices 12, 13 and
  // 14; indices 3, 7, 11 and 15 are not passed on.
  const auto row = [matrix](std::size_t index) {
    const std::span<const double> values = matrix.subspan(index * kMatrixOrder);
    return Vec3{values[0], values[1], values[2]};
  };
  return product->AddComponent(*file, {row(0), row(1), row(2), row(3)});
}

}  // namespace

// The work and its trace end inside Guarded, and the journal entry is written afterwards from the
// status alone, so refused additions are journalled with their path, matrix and parent.
int CCatV5Module::AddExistingComponent(std::string_view path, std::span<const double> matrix,
                                       int parentId) {
  const int result = Guarded(status::kAddComponentFailed, [&] {
    const CallTrace trace = TraceModuleCall("AddExistingComponent");
    TraceMatrix(trace.Argument("FileName", EntityName(path)), matrix);
    return trace.Return(AddComponent(path, matrix, parentId));
  });
  return Journalled(result, [&] { return WriteXmlAddExistingComponent(path, matrix, parentId); });
}

// As an argument of Journalled, SetColor finishes before the journal is touched. The other look
// setters below follow the same pattern.
int CCatV5Module::SetComponentColor(int component, const QNRColor& color) {
  return Journalled(SetColor({component}, color),
                    [&] { return WriteXmlComponentColor(component, color); });
}

int CCatV5Module::SetComponentVisibility(int component, int visibility) {
  return Journalled(SetVisibility({component}, visibility),
                    [&] { return WriteXmlComponentVisibility(component, visibility); });
}

int CCatV5Module::SetComponentTransparency(int component, int transparency) {
  return Journalled(SetTransparency({component}, transparency),
                    [&] { return WriteXmlComponentTransparency(component, transparency); });
}

int CCatV5Module::SetComponentLineType(int component, int type) {
  return Journalled(SetLineType({component}, type),
                    [&] { return WriteXmlComponentLineType(component, type); });
}

int CCatV5Module::SetComponentLineThickness(int component, int thickness) {
  return Journalled(SetLineThickness({component}, thickness),
                    [&] { return WriteXmlComponentLineThickness(component, thickness); });
}

// The product itself judges the component and the material; no look is fetched here.
int CCatV5Module::SetComponentMaterial(int component, const MaterialRecord& material) {
  return Journalled(WithProduct([&](CCatV5Product& product) {
                      return product.SetComponentMaterial(component, material);
                    }),
                    [&] { return WriteXmlComponentMaterial(component, material); });
}

// The product is checked before the name, so an empty name on a part gives kNotAProduct. This
// call, like SetComponentProductProp, writes no journal entry here.
int CCatV5Module::SetComponentInstanceName(int component, std::string_view name) {
  return WithProduct([&](CCatV5Product& product) {
    return name.empty() ? status::kNoInstanceName
                        : product.SetComponentInstanceName(component, name);
  });
}

int CCatV5Module::SetComponentProductProp(int component, const FileProperties& properties) {
  return WithProduct([&](CCatV5Product& product) {
    return product.SetComponentProductProp(component, properties);
  });
}

int CCatV5Module::SetComponentData(int component, ByteView data) {
  return WithProduct([&](CCatV5Product& product) {
    if (data.empty()) return status::kNotAProduct;
    return product.FindLook(component) ? status::kNoSubComponents : status::kRefused;
  });
}

// The list is emptied first so that nothing from an earlier call survives a refusal. The journal
// entry is made after the product has filled it.
int CCatV5Module::GetSubComponents(int component, std::vector<SubComponent>& subComponents) {
  subComponents.clear();
  const int result = WithProduct(
      [&](CCatV5Product& product) { return product.GetSubComponents(component, subComponents); });
  return Journalled(result, [&] { return WriteXmlSubCompData(component, subComponents); });
}

// Naming an instance as well fills both fields of Target, which allows the value that leaves the
// colour unchanged.
int CCatV5Module::SetSubCompColor(int component, int subComponent, const QNRColor& color) {
  return Journalled(SetColor({component, subComponent}, color),
                    [&] { return WriteXmlSubCompColor(component, subComponent, color); });
}

int CCatV5Module::SetSubCompVisibility(int component, int subComponent, int visibility) {
  return Journalled(SetVisibility({component, subComponent}, visibility),
                    [&] { return WriteXmlSubCompVisibility(component, subComponent, visibility); });
}

int CCatV5Module::SetSubCompTransparency(int component, int subComponent, int transparency) {
  return Journalled(SetTransparency({component, subComponent}, transparency), [&] {
    return WriteXmlSubCompTransparency(component, subComponent, transparency);
  });
}

int CCatV5Module::SetSubCompLineType(int component, int subComponent, int type) {
  return Journalled(SetLineType({component, subComponent}, type),
                    [&] { return WriteXmlSubCompLineType(component, subComponent, type); });
}

// With kUnset the instance keeps its thickness, but the journal entry is still made, with kUnset
// as the caller passed it.
int CCatV5Module::SetSubCompLineThickness(int component, int subComponent, int thickness) {
  return Journalled(SetLineThickness({component, subComponent}, thickness), [&] {
    return WriteXmlSubCompLineThickness(component, subComponent, thickness);
  });
}

}  // namespace quilmora::writer
