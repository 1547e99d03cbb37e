// knowledge_test.cpp: a part's properties and parameters reach the host's callbacks.
#include <map>
#include <variant>

#include "library_fixture.h"
#include "writer-v5/api/module.h"

namespace quilmora::reader {
namespace {

using Knowledge = LibraryTest;
using Value = std::variant<int, double, std::string>;

// Equality compares the type and which alternative each value holds, so an integer 7 does not
// equal a real 7.0.
struct Record {
  int type;
  std::vector<Value> values;
  bool operator==(const Record&) const = default;
};
using Records = std::map<std::string, Record>;

// Texts become strings, so nothing points into the caller's list once the callback returns.
// Records that share a name merge: their values are appended and the last type stays, so a repeat
// shows up as extra values.
Records Copy(int count, const ZQM_Parameter* records) {
  Records copied;
  for (const ZQM_Parameter& record : std::span(records, static_cast<std::size_t>(count))) {
    Record& into = copied[record.name];
    into.type = record.type;
    for (const ZQM_ParameterValue& value : std::span(record.values, std::size_t(record.count))) {
      // The record's type tells which member of each value to read. Booleans are kept as int 0 or
      // 1.
      switch (record.type) {
        case ZQM_PARAMETER_INTEGER:
          into.values.emplace_back(value.integer);
          break;
        case ZQM_PARAMETER_REAL:
          into.values.emplace_back(value.real);
          break;
        case ZQM_PARAMETER_TEXT:
          into.values.emplace_back(std::string(value.text));
          break;
        default:
          into.values.emplace_back(int{value.boolean});
      }
    }
  }
  return copied;
}

// The callbacks are plain function pointers and their lambdas can capture nothing, so what they
// receive goes into statics.
static Records properties, parameters;
static std::string propertyPath, parameterPath;

TEST_F(Knowledge, PropertiesAndParametersReachTheirCallbacks) {
  using namespace writer;
  const os::Path path = test::WritePart(folder_ / "Bracket.CATPart", [] {
    test::MakeDrilledPlate();
    FileProperties file{.partNumber = "BR-100", .description = "Bracket"};
    file.addedProperties = {{"Batch", {.integer = 7}, parameter_kind::kInteger},
                            {"Coated", {.boolean = true}, parameter_kind::kBoolean},
                            {"Bare", {.boolean = false}, parameter_kind::kBoolean}};
    EXPECT_EQ(CCatV5Module::SetFileProperties(file), 0);
    const std::vector<ParameterItem> items{
        {"Thickness", parameter_kind::kLength, {{.real = 4.5}, {.real = 6.0}}},
        {"Finish", parameter_kind::kString, {{.text = "Anodised"}}}};
    EXPECT_EQ(CCatV5Module::SetParameterDetails(items), 0);
  });
  AMBRISK(ZQM_SetPartProdPropertyFnPtr)
  ([](const char* at, int count, const ZQM_Parameter* list) {
    propertyPath = at, properties = Copy(count, list);
  });
  AMBRISK(ZQM_SetParametersInfoFnPtr)
  ([](const char* at, int count, const ZQM_Parameter* list) {
    parameterPath = at, parameters = Copy(count, list);
  });
  EXPECT_EQ(TranslateToFile(path, folder_ / "Bracket.x_t"), TVX_OK);
  // SetUp does not reset these two, and the library may stay loaded, so they are cleared here
  // before another test can translate.
  AMBRISK(ZQM_SetPartProdPropertyFnPtr)(nullptr);
  AMBRISK(ZQM_SetParametersInfoFnPtr)(nullptr);

  EXPECT_EQ(propertyPath, path.native());
  // A name that never arrived gives an empty record here, which fails the comparison.
  EXPECT_EQ(properties["PartNumber"], (Record{ZQM_PARAMETER_TEXT, {"BR-100"}}));
  EXPECT_EQ(properties["Description"], (Record{ZQM_PARAMETER_TEXT, {"Bracket"}}));
  EXPECT_EQ(properties["Batch"], (Record{ZQM_PARAMETER_INTEGER, {7}}));
  EXPECT_EQ(properties["Coated"], (Record{ZQM_PARAMETER_BOOLEAN, {1}}));
  // A false value is still reported, as 0, rather than left out.
  EXPECT_EQ(properties["Bare"], (Record{ZQM_PARAMETER_BOOLEAN, {0}}));
  EXPECT_FALSE(properties.contains("Revision"));  // It is not set.

  // Parameters come under the path without its extension, while properties come under the full
  // document path.
  EXPECT_EQ(parameterPath, (folder_ / "Bracket").native());
  ASSERT_EQ(parameters.size(), 2u) << parameters.begin()->first;
  // Names are matched by their ending, since a prefix stands before the backslash.
  const auto named = [](std::string_view suffix) {
    for (const auto& [name, record] : parameters)
      if (name.ends_with(suffix)) return record;
    // No expected record has type -1, so a name that is not found fails its comparison.
    return Record{-1, {}};
  };
  // The value that is chosen, then every value that may be.
  EXPECT_EQ(named("\\Thickness.1"), (Record{ZQM_PARAMETER_REAL, {4.5, 4.5, 6.0}}));
  // With a single value there is no list of choices, so it appears once.
  EXPECT_EQ(named("\\Finish.1"), (Record{ZQM_PARAMETER_TEXT, {"Anodised"}}));
}

}  // namespace
}  // namespace quilmora::reader
