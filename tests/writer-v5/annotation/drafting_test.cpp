// drafting_test.cpp: the drafting objects that each view, annotation and capture makes, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/byte_cursor.h"
#include "model-v5/container/file.h"
#include "model-v5/spec/spec_block.h"
#include "writer-v5/session_test.h"

namespace quilmora::writer {
namespace {

using Objects = std::vector<std::string>;

// What every view makes: the view, its solver, its support with the 2D axis, and its dress-up.
const Objects kView{"View View",
                    "SolveManager SolveManager",
                    "SketchSupport SketchSupport",
                    "2DAxis_Origin Origin",
                    "2DAxis_HDirection HDirection",
                    "2DAxis_VDirection VDirection",
                    "DrwDressUp DrwDressUp"};

// Appends the lists in the order given and keeps repeats, so a case can name the same object
// twice, as the framed text does with its position.
Objects Join(std::initializer_list<Objects> parts) {
  Objects all;
  for (const Objects& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Only the kind differs between the annotations made here. The axes run along y and z, so the text
// stands in the plane x = 0, 10 up from the origin.
Annotation3D AnAnnotation(AnnotationKind kind) {
  Annotation3D annotation{.kind = kind, .text = "T", .label = "A"};
  annotation.place = {.origin = {0, 0, 10}, .xAxis = {0, 1, 0}, .yAxis = {0, 0, 1}};
  return annotation;
}

class DraftingObjectsTest : public WriterSession {};

TEST_F(DraftingObjectsTest, EachViewAnnotationAndCaptureMakesItsObjectsInOrder) {
  Annotation3D framed = AnAnnotation(AnnotationKind::kText);
  // The frame and the leader each add an object to what a plain text makes, and the leader brings
  // a second position with it.
  framed.frame = 3;
  framed.place.leaders = {{{0, 0}, {5, 5}}};
  CaptureRecord threeD{.isLeader = true, .threeDState = true};
  threeD.text.frame = 2;
  const Objects text{"DrwText DrwText", "Boolean Activity"};
  const Objects position{"DrwAssociativePosition DrwAssociativePosition"};
  // A roughness symbol makes six pairs of sub-text and string, so its case expects 7 + 2 + 1 + 12
  // + 1 + 1 = 24 objects.
  Objects subTexts;
  for (int i = 0; i < 6; ++i)
    subTexts.insert(subTexts.end(), {"DrwText DrwSubText", "String TextString"});
  // The release is an index counted from V5R10, so 5 is V5R15 and 16 is V5R26. Each case writes
  // either annotations or a capture, not both.
  const struct {
    std::string_view label;
    int release;
    std::vector<Annotation3D> annotations;
    std::optional<CaptureRecord> capture;
    Objects objects;  // Between the catalogue manager and the drafting standard.
  } cases[] = {
      {"a text", 1, {AnAnnotation(AnnotationKind::kText)}, {}, Join({kView, text, position})},
      {"a framed text with a leader",
       16,
       {framed},
       {},
       Join({kView,
             text,
             position,
             {"DrwLeader DrwLeader"},
             position,
             {"DrwAnnFrame DrwAnnFrame"}})},
      {"a datum",
       9,
       {AnAnnotation(AnnotationKind::kDatum)},
       {},
       Join({kView,
             text,
             {"DrwText TextStyle", "DrwText DrwSubText", "String TextString"},
             position})},
      {"a roughness symbol",
       12,
       {AnAnnotation(AnnotationKind::kRoughness)},
       {},
       Join({kView,
             text,
             {"DrwText TextStyle"},
             subTexts,
             position,
             {"DrwAssociativeOrientation DrwAssociativeOrientation"}})},
      // Without a plane, a capture has no view before V5R16; its text needs a view.
      {"a capture before V5R16", 5, {}, CaptureRecord{}, {}},
      {"a capture", 6, {}, CaptureRecord{}, Join({kView, text})},
      {"a capture in 3D with a leader and a frame",
       9,
       {},
       threeD,
       Join({kView, text, {"DrwLeader DrwLeader", "DrwAnnFrame DrwAnnFrame"}})},
  };
  int saved = 0;
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    // The running number gives each case a file of its own: drafted1.CATPart, drafted2.CATPart and
    // so on.
    const std::string path =
        CreatePart("drafted" + std::to_string(++saved) + ".CATPart", item.release);
    for (const Annotation3D& annotation : item.annotations)
      ASSERT_GT(Module::CreatePartAnnotation(annotation), 0);
    if (item.capture) {
      ASSERT_GT(Module::CreateAnnotation(*item.capture), 0);
    }
    // The part is closed before the same path is opened again for reading.
    Close();

    v5::C5File file;
    ASSERT_EQ(file.Open(path), 0) << file.GetError();
    const v5::CC5SpecBlock drafting(file.ReadContainer("CATDrwCont"), v5::SpecContainer::kDrawing);
    ASSERT_EQ(drafting.GetStatus(), v5::SpecReadStatus::kDone) << drafting.GetError();
    const auto& entries = drafting.GetEntries();
    // The checks below need a first and a last entry, and the loop starts one past the first. With
    // no entries it would start beyond the end and miss its stop condition, so this must end the
    // test.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.front().GetName(), "catalogManager");
    EXPECT_EQ(entries.back().GetName(), "DrwStandard");
    Objects found;
    // Leaves out the first and last entries, which were checked by name above. With just those two
    // the body never runs and the list stays empty, as the capture at V5R15 expects.
    for (auto object = entries.begin() + 1; object + 1 != entries.end(); ++object)
      found.push_back(std::string(object->GetTypeName()) + " " + std::string(object->GetName()));
    // Compares whole lists, so an object that is missing, extra, repeated or out of order fails
    // the case.
    EXPECT_EQ(found, item.objects);

    // The drafting standard counts the objects that the views and annotations made, and two.
    const v5::C5ContainerEntry* standard = file.FindContainer("V4AnndCont");
    // Must stop the test on failure, because the next line reads the index row through this
    // pointer.
    ASSERT_NE(standard, nullptr);
    const auto count = v5::C5FileFindDataField(file.GetIndexRows()[standard->indexRow], 108);
    ASSERT_TRUE(count.has_value());
    // The count is read as a little-endian 64-bit number. A plain text makes 7 + 2 + 1 = 10
    // objects and so expects 12; the capture at V5R15 makes none and expects 2.
    EXPECT_EQ(ByteCursor(*count, ByteOrder::kLittle).U64(), item.objects.size() + 2);
  }
}

}  // namespace
}  // namespace quilmora::writer
