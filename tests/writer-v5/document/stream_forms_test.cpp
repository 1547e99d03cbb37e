// stream_forms_test.cpp: which release's form each feature stream of a part takes, read back.
#include <fmt/format.h>

#include "common/byte_cursor.h"
#include "model-v5/container/file.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/spec/spec_block.h"
#include "writer-v5/api/handles.h"
#include "writer-v5/entities/test_part.h"
#include "writer-v5/session_test.h"

namespace quilmora::writer {
namespace {

// ReadHeader relies on this text's length, 71 characters, to find the stamp, so it must match the
// written note exactly.
constexpr std::string_view kStreamNote =
    "NOTHING-CNEXTINFOS-UpdateVersion-StreamBlock-SafeEarlyBlock-StrongEarly";

std::string Hex(ByteView bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += fmt::format("{:02X}", byte);
  return text;
}

// The header's fields that tell one release's form from another's.
struct Header {
  std::uint8_t version = 0;
  std::string stamp;
  std::string code;  // behind the stamp, in hex
  std::size_t offsetAt = 0;
  std::string typeBlock;  // its marker, in hex
};

// Anything too short or without the magic comes back as a default Header, whose version 0 and
// empty texts then fail the test's comparisons. The minimum of 100 bytes also keeps the fixed
// reads below inside the stream.
Header ReadHeader(const Bytes& stream) {
  Header header;
  if (stream.size() < 100 || AsText(ByteView(stream).first(4)) != "OSMX") return header;
  header.version = stream[4];
  // Magic, level, order byte, then the note as a long name: 00, its length, its characters.
  std::size_t at = 6 + 5 + kStreamNote.size();
  // The length byte counts one more than the characters that follow it. It lies at 6 + 5 + 71 =
  // 82, so a stamp of 37 characters fills 83 to 119 and leaves `at` at 120.
  const std::size_t length = stream[at] - 1u;
  header.stamp = AsText(ByteView(stream).subspan(at + 1, length));
  at += 1 + length;
  // The code runs up to the offset field, which points at the name block at the stream's end.
  for (std::size_t field = at; field + 6 <= stream.size() && field < at + 8; ++field) {
    const std::uint32_t offset =
        ByteCursor(ByteView(stream).subspan(field), ByteOrder::kLittle).U32();
    // A candidate counts only if it points at the marker 7C 02 inside the stream; the bound is
    // tested first because the offset may be any four bytes.
    if (offset + 2 > stream.size() || stream[offset] != 0x7C || stream[offset + 1] != 0x02)
      continue;
    // Requiring the type block right behind the field rules out code bytes that happen to form a
    // plausible offset.
    if (stream[field + 4] != 0x7C) continue;
    header.code = Hex(ByteView(stream).subspan(at, field - at));
    header.offsetAt = field;
    header.typeBlock = Hex(ByteView(stream).subspan(field + 4, 2));
    break;
  }
  return header;
}

// Dates are indexed from release 17 and end at 25. Release 26 carries no date in its stamp and has
// to return before the lookup, which would run past the table.
std::string StampOf(int number) {
  static constexpr std::string_view kDates[] = {
      "07-06-2006.20.00", "06-20-2007.21.12", "06-11-2008.20.00",
      "10-29-2009.20.00", "04-14-2011.20.00", "10-19-2011.20.00",
      "10-18-2012.20.00", "01-15-2014.20.00", "01-14-2015.21.30"};
  if (number == 26) return "V5R26SP0HF0";
  return fmt::format("V5R{}SP0HF0 built on {}", number, kDates[number - 17]);
}

// A part with every kind of stream: a solid with a material in a selection set, and a text.
class StreamForms : public WriterAtRelease {
 protected:
  // Failures here are EXPECTs because the ASSERT macros can't be used in a function that returns a
  // value. The solid joins set 1, the number that the set's creation has just been checked to
  // return, and the document is closed before its path goes back for reading.
  std::string WritePart() {
    MaterialRecord steel{.name = "Steel"};
    steel.analysis.emplace(AnalysisKind::kIsotropic);
    const std::string path = CreatePart("forms.CATPart", GetParam(),
                                        {.bodyKind = BodyKind::kPartBody, .material = steel});
    EXPECT_EQ(Module::CreateSelectionSet("Set"), 1);
    CQNRSolidBody solid;
    const int lump = test::MakeLump({test::MakeBoxShell({{0, 0, 0}, {1, 1, 1}})});
    EXPECT_GT(solid.CreateEntity(std::array{lump}), 0);
    EXPECT_EQ(solid.AddToSelectionSet(1), status::kOk);
    Annotation3D text{.kind = AnnotationKind::kText, .text = "T"};
    text.place = {.origin = {0, 0, 10}, .xAxis = {0, 1, 0}, .yAxis = {0, 0, 1}};
    EXPECT_GT(Module::CreatePartAnnotation(text), 0);
    Close();
    return path;
  }
};

// The upper bound is excluded, so the parameters are 7 to 16, which the test turns into releases
// 17 to 26 by adding 10.
INSTANTIATE_TEST_SUITE_P(Writer, StreamForms, testing::Range(7, 17), ReleaseName);

// The form decides two things: whether the header follows the release beyond 20, and which code
// stands behind the stamp. Selection sets share the cap with the short form but the code E704 with
// the full one.
enum class Form { kFull, kShort, kSelectionSet };

// `container` names the stream in the file, `form` selects the expected header, and `kind` tells
// the block reader how to decode the content.
struct Stream {
  std::string_view container;
  Form form;
  v5::SpecContainer kind;
};

TEST_P(StreamForms, EachStreamTakesItsWritersReleaseForm) {
  const std::string path = WritePart();
  const int index = GetParam(), number = 10 + index;
  const Stream streams[] = {
      {"CATPrtCont", Form::kFull, v5::SpecContainer::kPart},
      {"CATProdCont", Form::kFull, v5::SpecContainer::kProductDocument},
      {"CATSelSetsCont", Form::kSelectionSet, v5::SpecContainer::kSelectionSets},
      {"CATMaterialCont", Form::kShort, v5::SpecContainer::kMaterial},
      {"CATDrwCont", Form::kShort, v5::SpecContainer::kDrawing},
      {"V4AnndCont", Form::kShort, v5::SpecContainer::kDrawing},
      {"CATDrwDefaultCont", Form::kShort, v5::SpecContainer::kDrawing},
  };
  v5::C5File file;
  ASSERT_EQ(file.Open(path), 0) << file.GetError();
  for (const Stream& stream : streams) {
    SCOPED_TRACE(stream.container);
    const Bytes bytes = file.ReadContainer(stream.container);
    const Header header = ReadHeader(bytes);
    // The short writers and the selection sets' know no release after V5R20.
    const bool full = stream.form == Form::kFull;
    // At release 23, for instance, a full stream is checked as 23 and a short one as 20, with the
    // stamp and version byte of 20 too.
    const int form = full ? number : std::min(number, 20);
    // Indexed from release 17. Releases 22 to 24 share A5, so among them only the stamp tells
    // which one wrote the stream.
    static constexpr std::uint8_t kVersions[] = {0x9D, 0x9F, 0xA0, 0xA1, 0xA4,
                                                 0xA5, 0xA5, 0xA5, 0xA6, 0xA7};
    EXPECT_EQ(header.version, kVersions[form - 17]);
    EXPECT_EQ(header.stamp, StampOf(form));
    // Release 17 writes no code at all. From 25 on, the four characters LS=0 follow the two code
    // bytes, which only full streams can reach.
    std::string code = form == 17 ? "" : stream.form == Form::kShort ? "E705" : "E704";
    if (form >= 25) code += Hex(AsBytes("LS=0"));
    EXPECT_EQ(header.code, code);
    // These follow from the stamp's end at 120: two code bytes give 122, and LS=0 makes it 126.
    // The undated stamp of release 26 has 11 characters instead of 37, so its field lies at 83 +
    // 11 + 6 = 100.
    const std::size_t offsetAt = form == 17 ? 120 : form == 25 ? 126 : form == 26 ? 100 : 122;
    EXPECT_EQ(header.offsetAt, offsetAt);
    EXPECT_EQ(header.typeBlock, form >= 21 ? "7C0C" : "7C03");
    if (header.typeBlock == "7C03") {
      EXPECT_EQ(Hex(ByteView(bytes).subspan(offsetAt + 4, 7)), "7C0307000000FE");
    }

    // The checks above cover only the header; this decodes the stream as its kind and accepts no
    // irregular record.
    const v5::CC5SpecBlock block(Bytes(bytes), stream.kind);
    EXPECT_EQ(block.GetStatus(), v5::SpecReadStatus::kDone) << block.GetError();
    EXPECT_EQ(block.GetIrregularRecordCount(), 0);
  }

  // Every optional section is requested, so that problems in the annotations, materials, selection
  // sets or specification can show up in the document's list.
  const auto opened = v5::C5GetManager().OpenPart(path, {.readAnnotations = true,
                                                         .readMaterials = true,
                                                         .readSelectionSets = true,
                                                         .readSpec = true});
  ASSERT_NE(opened.document, nullptr) << opened.error;
  EXPECT_EQ(opened.document->GetProblems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace quilmora::writer
