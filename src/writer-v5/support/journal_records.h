// journal_records.h: what the operations on a document write into its journal.
#pragma once
#include "writer-v5/support/xml_journal.h"

namespace quilmora::writer {

// Declares the builders that turn the arguments of document operations into journal XML. The
// Append functions add to an XmlText that the caller already holds, XmlSphere returns a fragment,
// and the WriteXml functions return a whole JournalRecord. Despite their names these take no
// journal and return no status: a record reaches the file only through XmlJournal::WriteXmlEntity.
// Building it inside the callable given to XmlJournal::Record spares that work while the journal
// is closed.
void AppendXmlBodyDetails(XmlText& xml, const ApiRecord& body, int parentId);
void AppendXmlMaterialDetails(XmlText& xml, const MaterialRecord& material);

XmlText XmlSphere(const BoundingSphere& sphere);

// Journalled with the id -1.
JournalRecord WriteXmlInitializeCATPart(const ApiRecord& defaults, int release);
JournalRecord WriteXmlEnableVisualization(bool enabled);
JournalRecord WriteXmlBoundingSphere(const BoundingSphere& sphere);
JournalRecord WriteXmlFileProperties(const FileProperties& properties);
JournalRecord WriteXmlPartNamedView(const NamedViewRecord& view);
JournalRecord WriteXmlNamedViewsDetails(const ProductNamedViewRecord& view);
JournalRecord WriteXmlSectionPlane(const SectionViewRecord& section);
JournalRecord WriteXmlScene(const SceneRecord& scene);

// `matrix` holds the 16 values of a placement row by row, or nothing.
JournalRecord WriteXmlAddExistingComponent(std::string_view path, std::span<const double> matrix,
                                           int parentId);
JournalRecord WriteXmlComponentColor(int component, const QNRColor& color);
JournalRecord WriteXmlComponentLineThickness(int component, int thickness);
JournalRecord WriteXmlComponentLineType(int component, int type);
JournalRecord WriteXmlComponentMaterial(int component, const MaterialRecord& material);
JournalRecord WriteXmlComponentTransparency(int component, int transparency);
JournalRecord WriteXmlComponentVisibility(int component, int visibility);

JournalRecord WriteXmlSubCompData(int component, std::span<const SubComponent> subComponents);
JournalRecord WriteXmlSubCompColor(int component, int subComponent, const QNRColor& color);
// All three arguments are plain ints, so a swapped pair still compiles; the order is component,
// sub-component, value.
JournalRecord WriteXmlSubCompLineThickness(int component, int subComponent, int thickness);
JournalRecord WriteXmlSubCompLineType(int component, int subComponent, int type);
JournalRecord WriteXmlSubCompTransparency(int component, int subComponent, int transparency);
JournalRecord WriteXmlSubCompVisibility(int component, int subComponent, int visibility);

// Compares with kHidden alone, so every other value, even an unexpected one, reads QNR_SHOW.
constexpr std::string_view XmlVisibility(int visibility) {
  return visibility == kHidden ? "QNR_HIDE" : "QNR_SHOW";
}

}  // namespace quilmora::writer
