// messages_test.cpp: the catalogue's line format, its filter, and what reaches the host.
#include <gtest/gtest.h>

#include "support/files.h"
#include "translation/messenger.h"
#include "translation/tree/id_name_stack.h"

namespace quilmora::translation {
namespace {

// Writes small catalogue texts to disk, loads them for one product and checks which lines survive,
// how their text is filled in and which callbacks hear it. The catalogue goes by value into a
// Messenger, which sends a message to its callbacks at once or, if a tape is set, keeps it there
// until the tape is played. The folder is deleted when the helper returns, so a catalogue must
// answer from memory. The last test covers the stack of reported problems, which needs no
// catalogue.
MessageCatalogue Catalogue(std::string_view text) {
  const os::TemporaryFolder folder;
  test::WriteText(folder / MessageCatalogue::kFileName, text);
  MessageCatalogue catalogue;
  EXPECT_TRUE(catalogue.LoadFromFolder(folder.GetPath(), product_code::kAmbrisk));
  return catalogue;
}

// The number after the id picks the products: 0, 3 and 16 let the line through here, 1 and 35 do
// not, and 259 counts as 259 & 255 = 3. Slashes part tokens as blanks do, and one blank after the
// fifth token is dropped, so three blanks before x/y leave two.
TEST(MessageCatalogue, KeepsTheLinesOfItsProduct) {
  const struct {
    const char* name;
    const char* file;
    const char* text;  // Null: no entry.
  } cases[] = {
      {"plain", "# a/b 7 0 0 Hello", "Hello"},
      {"no hash first", " # a b 7 0 0 Hello", nullptr},
      {"four tokens", "#\n# a b 7 0", nullptr},
      {"five tokens", "# a b 7 0 0\r\n", ""},
      {"blanks", "#a\tb//7  \t0 0   x/y # z", "  x/y # z"},
      {"low half of the code", "# a b 7 3 0 x", "x"},
      {"high half of the code", "# a b 7 16 0 x", "x"},
      {"other product", "# a b 7 35 0 x", nullptr},
      {"only the mask's low byte", "# a b 7 259 0 x", "x"},
      {"first stays", "# a b 7 1 0 other\n# a b 7 0 0 first\n# a b 7 0 0 second", "first"},
      {"not a printf format", "# a b 7 0 0 %n %s 5%% %s %x%", "%n <%s> 5% %s %x%"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // The argument is itself a format, so the last row shows that it goes in once, at the first
    // %s, and is not expanded again.
    const auto message = Catalogue(row.file).Format(7, "<%s>");
    // An entry with empty text and a missing entry look the same in the text below, so presence is
    // compared by itself.
    ASSERT_EQ(message.has_value(), row.text != nullptr);
    EXPECT_EQ(message.value_or(InteropMessage{}).text, row.text ? row.text : "");
  }
  EXPECT_FALSE(MessageCatalogue().LoadFromFolder(os::TemporaryFolder().GetPath(), 0));
}

TEST(Messenger, RepeatsOnlyLossesToTheLossCallback) {
  // Captureless callbacks write here; a test run again starts from nothing.
  static std::string log, losses;
  log.clear();
  losses.clear();
  Messenger messenger{.catalogue = Catalogue("# a b 1 0 1 remark\n# a b 2 0 2 lost %s")};
  // Without callbacks the message is dropped, not kept for later: neither string shows entity 0.
  messenger.Log(0, 2, "nobody listens");
  messenger.callbacks.log = [](int, const char* text) { log += text; };
  messenger.callbacks.loss = [](int entity, const char* text) {
    losses += std::to_string(entity) + text;
  };
  // Id 3 has no entry and adds nothing; the fifth token, 1 or 2, makes id 1 a remark and id 2 a
  // loss.
  for (const int id : {1, 2, 3}) messenger.Log(40 + id, id, "face");
  EXPECT_EQ(log, "remarklost face");
  EXPECT_EQ(losses, "42lost face");
}

// Pieces of one face of the file are described alike: their loss is told once, others apart.
TEST(Messenger, TellsALossOfOneDescribedFaceOnce) {
  static std::string losses;
  losses.clear();
  Messenger messenger{.catalogue = Catalogue("# a b 2 0 2 lost\n# a b 3 0 2 torn")};
  messenger.callbacks.loss = [](int entity, const char* text) {
    losses += std::to_string(entity) + " " + text + ";";
  };
  messenger.subject = "body 1";
  messenger.describe = [](int entity) { return entity < 20 ? "face 3 of 9" : "face 4 of 9"; };
  // Entity 12 repeats both the description and the id of 11 and is dropped; 13 differs by id, 21
  // by face.
  for (const auto& [entity, id] : {std::pair{11, 2}, {12, 2}, {13, 3}, {21, 2}})
    messenger.Log(entity, id);
  messenger.Log(0, 2);  // Of no face: said each time.
  messenger.Log(0, 2);
  EXPECT_EQ(losses,
            "11 body 1: face 3 of 9: lost;13 body 1: face 3 of 9: torn;21 body 1: face 4 of 9: "
            "lost;0 body 1: lost;0 body 1: lost;");
}

TEST(Messenger, KeepsOnATapeWhatItSaysWithTheEntitiesRenamed) {
  static std::string said;
  said.clear();
  Messenger messenger{.catalogue = Catalogue("# a b 2 0 2 lost %s")};
  messenger.callbacks.log = [](int entity, const char* text) {
    said += "log " + std::to_string(entity) + " " + text + ";";
  };
  messenger.callbacks.loss = [](int entity, const char* text) {
    said += "loss " + std::to_string(entity) + " " + text + ";";
  };
  MessageTape tape;
  messenger.tape = &tape;
  messenger.Log(7, 2, "face");
  messenger.LogText(-1, "plain");
  EXPECT_EQ(said, "");
  // One message with an entity takes two places, one for each callback it will reach; the text
  // with -1 takes none.
  EXPECT_EQ(tape.Entities(), (std::vector<int>{7, 7}));
  // New tags go by position, so the two places that both held 7 can become 70 and 71.
  tape.Rename(std::vector<int>{70, 71});
  tape.Play(messenger.callbacks);
  EXPECT_EQ(said, "log 70 lost face;loss 71 lost face;log -1 plain;");
}

// Problems come off newest first, whole or by their message alone.
TEST(IdNameStack, GivesTheNewestFirst) {
  IdNameStack stack;
  EXPECT_FALSE(stack.Top());
  EXPECT_FALSE(stack.PopId());
  std::string name = "A";
  stack.Report(1, name, 10);
  name = "changed";  // The stack keeps its own copy.
  stack.Report(2, "B", 20);
  // Top leaves the entry in place, so a second look finds the same one.
  for (int twice = 0; twice < 2; ++twice) {
    const std::optional<IdNameStack::Entry> top = stack.Top();
    ASSERT_TRUE(top);
    EXPECT_EQ(std::tie(top->id, top->name, top->number), std::tuple(2, "B", 20));
  }
  EXPECT_EQ(stack.PopId(), 2);
  const std::optional<IdNameStack::Entry> next = stack.Pop();
  ASSERT_TRUE(next);
  EXPECT_EQ(std::tie(next->id, next->name, next->number), std::tuple(1, "A", 10));
  EXPECT_TRUE(stack.IsEmpty());

  for (int i = 0; i < 101; ++i) stack.Report(i, "", i);
  EXPECT_EQ(stack.Top()->id, 100);
  stack.Clear();
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_FALSE(stack.Pop());
}

}  // namespace
}  // namespace quilmora::translation
