// decode.cpp: reading the header, the embedded layouts and the nodes of a transmit file.
#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "common/byte_cursor.h"
#include "common/text.h"
#include "kernel/store/error.h"
#include "kernel/transmit/encoding.h"

namespace quilmora::kernel::transmit {
namespace {

// Both sources read one number of a kind at a time, and a vector as a whole.

// How many values at most fit in how many bytes.
struct Density {
  // Two numbers and not bytes per value, which for characters of text would be 2/9.
  std::size_t values, bytes;
};

// Neutral binary is big-endian. The machine's own binary is in the order of the machine that
// wrote it, and gives the version text's length in four bytes, which also tell the order.
class BinarySource {
 public:
  explicit BinarySource(ByteView data) : in_(data, ByteOrder::kBig) {
    if (in_.StartsWith(kBinaryMark)) {
      in_.Skip(kBinaryMark.size());
      return;
    }
    in_.Skip(kMachineBinaryMark.size());
    // A length below 2^24 has a zero top byte, which big-endian puts first. A length of 51 starts
    // with 0 in that order and with 51 in the other. Peek leaves the byte in place, to be read
    // again as part of the length.
    in_.SetOrder(in_.Peek() == 0 ? ByteOrder::kBig : ByteOrder::kLittle);
    versionLength_ = Kind::kInteger;
  }

  ByteCursor& Cursor() { return in_; }
  Kind VersionLength() const { return versionLength_; }

  int Integer(Kind kind) {
    switch (kind) {
      case Kind::kShort:
        return in_.I16();
      case Kind::kUtf16:
        return in_.U16();
      case Kind::kInteger:
      case Kind::kTag:
        return in_.I32();
      case Kind::kPointer: {
        const int low = in_.I16();
        // One short if it is not negative, otherwise two, with 1 added to the size of the first: 5
        // gives 4, while -5 followed by 2 gives 4 + 2 * kPointerBase. So 1 stands for zero.
        return low >= 0 ? low - 1 : -low - 1 + kPointerBase * in_.I16();
      }
      default:
        return in_.U8();
    }
  }

  double Real() {
    // Binary has its own mark for an unset real; from here on both sources use the same one.
    const double value = in_.F64();
    return value == kBinaryUnsetReal ? kUnsetReal : value;
  }

  // The fewest bytes that hold one value of a kind.
  static Density Smallest(Kind kind) {
    switch (kind) {
      case Kind::kByte:
      case Kind::kCharacter:
      case Kind::kLogical:
        return {1, 1};
      case Kind::kShort:
      case Kind::kUtf16:
      case Kind::kPointer:
        return {1, 2};
      case Kind::kInteger:
      case Kind::kTag:
        return {1, 4};
      default:
        return {1, 8 * static_cast<std::size_t>(WidthOf(kind))};
    }
  }

  // Braces fix the order of the three reads from left to right; the arguments of a plain call
  // would not.
  Vec3 Vector() { return {Real(), Real(), Real()}; }

 private:
  ByteCursor in_;
  Kind versionLength_ = Kind::kShort;
};

class TextSource {
 public:
  // Lines break anywhere, even inside numbers.
  explicit TextSource(ByteView data) {
    text_.reserve(data.size() + 1);
    // Text holds no NUL byte: a file of them, however large, is refused where they begin.
    for (const std::uint8_t byte : data) {
      Require(byte != 0, PK_ERROR_corrupt_file, "a text transmit file holds a NUL byte");
      if (byte != '\r' && byte != '\n') text_.push_back(byte);
    }
    // Number wants a space after each number, and the last one in the data may have none.
    text_.push_back(' ');
    // Set up only now that the text is complete, as growing the buffer could move its bytes. The
    // byte then skipped is the 'T' by which Decode chose this source.
    in_ = ByteCursor(text_);
    in_.Skip(1);
  }

  ByteCursor& Cursor() { return in_; }
  Kind VersionLength() const { return Kind::kShort; }

  int Integer(Kind kind) {
    // Comes before the test for unset values, because in a text '?' is an ordinary character.
    if (kind == Kind::kCharacter) return Character();
    if (kind != Kind::kLogical) return Unset() ? kUnsetInteger : Number<int>();
    const int letter = in_.U8();
    if (letter != 'T' && letter != 'F') in_.Fail("a logical is neither T nor F");
    return letter == 'T';
  }

  double Real() { return Unset() ? kUnsetReal : Number<double>(); }

  Vec3 Vector() {
    // A single '?' stands for the whole vector. This is why vectors are not read as three reals
    // from outside.
    if (Unset()) return {kUnsetReal, kUnsetReal, kUnsetReal};
    return {Real(), Real(), Real()};
  }

  // An unset value takes one byte, whatever its kind; one escape stands for nine spaces.
  static Density Smallest(Kind kind) {
    return kind == Kind::kCharacter ? Density{9, 2} : Density{1, 1};
  }

 private:
  // U8 takes the mark away and returns its code, which is not zero, so the result is true. No
  // space is expected after it.
  bool Unset() { return in_.Peek() == '?' && in_.U8(); }

  template <class T>
  T Number() {
    const std::string_view rest = AsText(in_.Rest());
    T value{};
    // from_chars ignores the locale and skips no leading space, so exactly one space may part two
    // numbers. A number too large for T is an error as well.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    in_.Skip(end - rest.data());
    if (error != std::errc{} || in_.U8() != ' ') in_.Fail("a number is malformed");
    return value;
  }

  int Character() {
    // Each call gives one character, so a run of nine is one now and eight owed to later calls.
    if (spacesOwed_ > 0) {
      --spacesOwed_;
      return ' ';
    }
    const int character = in_.U8();
    if (character != '\\') return character;
    // The format really has these two the other way round from C.
    switch (in_.U8()) {
      case 'n':
        return '\r';
      case 'r':
        return '\n';
      case '0':
        return '\0';
      case '\\':
        return '\\';
      case '9':
        spacesOwed_ = 8;
        return ' ';
      default:
        in_.Fail("an escape is unknown");
    }
  }

  Bytes text_;
  ByteCursor in_;
  int spacesOwed_ = 0;
};

bool HasUserFields(const Layout& layout) {
  const auto isAttributes = [](const Field& field) { return field.name == "attributes"; };
  return layout.type == NodeType::kTransform || layout.type == NodeType::kAttribute ||
         std::ranges::any_of(layout.fields, isAttributes);
}

template <class Source>
class Decoder {
 public:
  Decoder(ByteView data, NodeTable& nodes) : source_(data), nodes_(nodes) {}

  // The preamble has to come first, as it sets how layouts and nodes are read. Then each node
  // starts with its type, and a terminator with a zero pointer ends the file.
  void Run() {
    ReadPreamble();
    for (int type; (type = Integer(Kind::kShort)) != static_cast<int>(NodeType::kTerminator);)
      ReadNode(LayoutOf(static_cast<NodeType>(type)));
    if (Integer(Kind::kPointer) != 0) Fail("the terminator is malformed");
  }

 private:
  int Integer(Kind kind) { return source_.Integer(kind); }
  [[noreturn]] void Fail(std::string_view problem) { source_.Cursor().Fail(problem); }

  // A count of values of `kind` that the rest of the data could hold, at their smallest.
  std::size_t CheckCount(int count, Kind kind) {
    if (count < 0) Fail("a count is negative");
    const Density smallest = Source::Smallest(kind);
    // Divide, because the product could overflow.
    const std::size_t bytes = static_cast<std::size_t>(count) / smallest.values * smallest.bytes;
    if (bytes > source_.Cursor().Remaining()) Fail("a count exceeds the data");
    return static_cast<std::size_t>(count);
  }

  std::string String(Kind lengthKind) {
    // The count is checked before the string is allocated, so a false length costs no memory.
    std::string text(CheckCount(Integer(lengthKind), Kind::kCharacter), '\0');
    for (char& character : text) character = static_cast<char>(Integer(Kind::kCharacter));
    return text;
  }

  void ReadPreamble() {
    if (String(source_.VersionLength()).find("TRANSMIT FILE") == std::string::npos)
      Fail("the version text is missing");
    const std::string key = String(Kind::kInteger);
    const std::vector<std::string_view> parts = Split(key, '_');
    if (parts[0] != "SCH" || parts.size() < 3) Fail("the schema key is malformed");
    if (parts.back() != "13006")
      kernel::Fail(PK_ERROR_unknown_schema,
                   fmt::format("the file does not describe its schema, {}", EnsureUtf8(key)));
    // SCH_A_13006 has three parts, and its nodes follow the base layouts. A key with a fourth part
    // says that layouts are described in the file.
    embedded_ = parts.size() > 3;
    if (embedded_) Integer(Kind::kShort);  // The highest node type.
    userFields_ = CheckCount(Integer(Kind::kInteger), Kind::kInteger);
  }

  Field ReadField() {
    constexpr int kLongestFixedArray = 1024;
    Field field{.name = String(Kind::kByte)};
    field.pointerClass = Integer(Kind::kShort);
    field.count = Integer(Kind::kPointer);
    // The kind is given only if the pointer class is 0; otherwise the field keeps its default. The
    // reads in this method follow the order of the data and can't be rearranged.
    if (field.pointerClass == 0) field.kind = static_cast<Kind>(String(Kind::kByte)[0]);
    if (field.count == Field::kVariable) Integer(Kind::kLogical);
    // CheckCount guards only arrays of variable length. This limit does the same for fixed ones,
    // whose size comes from the layout and not from the node.
    if (WidthOf(field.kind) == 0 || field.count < 0 || field.count > kLongestFixedArray)
      Fail("a field's description is malformed");
    return field;
  }

  std::vector<Field> ReadEdits(const Layout& base) {
    std::vector<Field> fields;
    auto next = base.fields.begin();
    for (int step; (step = Integer(Kind::kCharacter)) != 'Z';) {
      if (step == 'I' || step == 'A') {
        fields.push_back(ReadField());
      } else if ((step == 'C' || step == 'D') && next != base.fields.end()) {
        if (step == 'C') fields.push_back(*next);
        ++next;
      } else {
        Fail("a layout's edits are malformed");
      }
    }
    return fields;
  }

  const Layout& ReadLayout(NodeType type) {
    const Layout* base = BaseLayout(type);
    // Without embedded layouts nothing is read here, and the mark sends every type to its base
    // layout.
    const int count = embedded_ ? Integer(Kind::kByte) : kBaseLayoutMark;
    if (count == kBaseLayoutMark) {
      if (!base) Fail("a node's type is unknown");
      return *base;
    }
    Layout layout{type};
    if (base) {
      layout.fields = ReadEdits(*base);
    } else {
      String(Kind::kByte);  // The name and the description.
      String(Kind::kByte);
      for (int i = 0; i < count; ++i) layout.fields.push_back(ReadField());
    }
    // A node gives just one count, which ReadNode applies to the last field, so a second field of
    // variable length can't be read.
    const auto variables = std::ranges::count(layout.fields, Field::kVariable, &Field::count);
    if (count > kBaseLayoutMark || std::ssize(layout.fields) != count ||
        variables != layout.IsVariable())
      Fail("a layout is malformed");
    layout.Measure();
    // The table of nodes takes the layout over, so the reference outlives this call and `layouts_`
    // can point to it.
    return nodes_.Keep(std::move(layout));
  }

  // A layout is described only where its type first occurs, between the type and the node's
  // values. The first call for a type may therefore consume data, and must come right after the
  // type is read.
  const Layout& LayoutOf(NodeType type) {
    const Layout*& layout = layouts_[type];
    if (!layout) layout = &ReadLayout(type);
    return *layout;
  }

  // Appends the numbers of one value to `values_`.
  void ReadValue(Kind kind) {
    // Read in threes, because only the source knows how an unset vector is written.
    if (kind == Kind::kVector || kind == Kind::kChartPoint) {
      for (int i = 0; i < WidthOf(kind); i += 3) {
        const Vec3 vector = source_.Vector();
        values_.insert(values_.end(), {vector.x, vector.y, vector.z});
      }
    } else if (kind == Kind::kReal || WidthOf(kind) > 1) {
      for (int i = 0; i < WidthOf(kind); ++i) values_.push_back(source_.Real());
    } else {
      // A double holds each int exactly, so one list of numbers serves all kinds.
      values_.push_back(Integer(kind));
    }
  }

  void ReadNode(const Layout& layout) {
    const std::size_t count =
        layout.IsVariable() ? CheckCount(Integer(Kind::kInteger), layout.fields.back().kind) : 0;
    const int index = Integer(Kind::kPointer);
    // The values are read before the node is made, so that memory grows only with values that
    // the data really hold, whatever the count claimed.
    values_.clear();
    for (const Field& field : layout.fields) {
      // A field that is not an array has count 0 but still holds one value, hence the maximum.
      const std::size_t items = field.count == Field::kVariable
                                    ? count
                                    : static_cast<std::size_t>(std::max(field.count, 1));
      for (std::size_t i = 0; i < items; ++i) ReadValue(field.kind);
    }
    const Node node = nodes_.Insert(layout, index, count);
    // The values lie in the order of the fields, so one iterator can deal them out as long as both
    // loops run through the same layout.
    auto next = values_.begin();
    for (const Field& field : layout.fields) {
      const std::span<double> numbers = node.Numbers(field);
      std::copy_n(next, numbers.size(), numbers.begin());
      next += static_cast<std::ptrdiff_t>(numbers.size());
    }
    // Nothing uses these integers, but they must be read, or the next node's type would be taken
    // from among them.
    if (userFields_ > 0 && HasUserFields(layout))
      for (std::size_t i = 0; i < userFields_; ++i) Integer(Kind::kInteger);
  }

  Source source_;
  NodeTable& nodes_;
  std::map<NodeType, const Layout*> layouts_;
  std::vector<double> values_;  // Of the node being read.
  bool embedded_ = false;
  std::size_t userFields_ = 0;
};

ByteView WithoutHeader(ByteView file) {
  const std::string_view text = AsText(file);
  if (!text.starts_with("**")) return file;
  // If the marker is missing, the inner search gives npos, and a search from there finds nothing.
  // One check thus covers a missing marker and a missing line end.
  const std::size_t end = text.find('\n', text.find("**END_OF_HEADER"));
  Require(end != text.npos, PK_ERROR_corrupt_file, "the header has no end");
  return file.subspan(end + 1);
}

}  // namespace

void Decode(ByteView file, NodeTable& nodes) {
  const ByteView data = WithoutHeader(file);
  const std::string_view start = AsText(data);
  if (start.starts_with(kBinaryMark) || start.starts_with(kMachineBinaryMark))
    return Decoder<BinarySource>(data, nodes).Run();
  if (start.starts_with('T')) return Decoder<TextSource>(data, nodes).Run();
  // Reached only once neither binary mark has matched, so it tells a known but unsupported format
  // from data that are no transmit file at all.
  Require(!start.starts_with("PS"), PK_ERROR_unknown_schema,
          "the file is in a binary format that depends on the machine that wrote it");
  Fail(PK_ERROR_corrupt_file, "the data are neither text nor binary");
}

}  // namespace quilmora::kernel::transmit
