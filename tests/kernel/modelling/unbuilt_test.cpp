// unbuilt_test.cpp: what is not built answers an error and leaves the model as it was.
#include <functional>

#include "workshop.h"

namespace quilmora::test {
namespace {

using Unbuilt = Workshop;

TEST_F(Unbuilt, CallsAnswerNotImplementedAndChangeNothing) {
  const PK_BODY_t body = SewSolid(BoxSheets({}, {1, 1, 1}));
  // Neither call below is given the sheet. It stands by to show that a refused call leaves other
  // bodies alone too.
  const PK_BODY_t sheet = Sheet(Plane({}), {Rectangle({0, 0}, {1, 1})});
  const PK_FACE_t face = Ask(PK_BODY_ask_faces, body).front();

  const struct {
    const char* name;
    std::function<PK_ERROR_code_t()> call;
  } cases[] = {
      {"capping a deleted face", [&] { return PK_FACE_delete(face, PK_FACE_heal_cap); }},
      {"a bulletin board", [&] { return PK_BB_set_status(0, PK_BB_status_off + 1); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.call(), PK_ERROR_not_implemented);
    // Looked at after each call, so the name in the trace tells which one changed something. The
    // box must keep its six faces and its volume of 1, and the sheet its one face.
    EXPECT_EQ(Ask(PK_BODY_ask_faces, body).size(), 6u);
    EXPECT_EQ(Ask(PK_BODY_ask_faces, sheet).size(), 1u);
    EXPECT_NEAR(AmountOf(body), 1, 1e-9);
  }
  ExpectValid(body);
}

}  // namespace
}  // namespace quilmora::test
