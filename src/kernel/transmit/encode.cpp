// encode.cpp: writing a table of nodes, with the layout of each type before its first node.
#include <array>
#include <charconv>

#include "common/byte_writer.h"
#include "kernel/transmit/encoding.h"

namespace quilmora::kernel::transmit {
namespace {

constexpr std::string_view kVersionText = ": TRANSMIT FILE created by modeller version 2800191";
constexpr std::string_view kSchemaKey = "SCH_2800191_28002_13006";
constexpr int kHighestType = 200;

class BinarySink {
 public:
  BinarySink() { out_.Text(kBinaryMark); }

  void Integer(Kind kind, int value) {
    switch (kind) {
      case Kind::kShort:
      case Kind::kUtf16:
        return out_.U16(static_cast<std::uint16_t>(value));
      case Kind::kInteger:
      case Kind::kTag:
        return out_.I32(value);
      case Kind::kPointer:
        if (value < kPointerBase) return Integer(Kind::kShort, value + 1);
        Integer(Kind::kShort, -(value % kPointerBase + 1));
        return Integer(Kind::kShort, value / kPointerBase);
      default:
        return out_.U8(static_cast<std::uint8_t>(value));
    }
  }

  void Real(double value) { out_.F64(std::isnan(value) ? kBinaryUnsetReal : value); }

  void UnsetVector() {
    for (int axis = 0; axis < 3; ++axis) Real(kUnsetReal);
  }

  std::string Finish() const { return std::string(AsText(out_.View())); }

 private:
  ByteWriter out_{ByteOrder::kBig};
};

class TextSink {
 public:
  void Integer(Kind kind, int value) {
    if (kind == Kind::kCharacter) return Character(static_cast<char>(value));
    if (kind == Kind::kLogical) return text_.push_back(value ? 'T' : 'F');
    if (value == kUnsetInteger) return text_.push_back('?');
    Buffer buffer;
    char* end = std::to_chars(buffer.begin(), buffer.end(), value).ptr;
    *end++ = ' ';
    text_.append(buffer.data(), end);
  }

  // The shortest digits that read back exactly, without the zeros and plus that C adds.
  void Real(double value) {
    if (std::isnan(value)) return text_.push_back('?');
    Buffer buffer;
    const char* end = std::to_chars(buffer.begin(), buffer.end(), value == 0 ? 0.0 : value).ptr;
    std::string_view digits(buffer.data(), end);
    const auto pass = [&](std::size_t count, std::size_t dropped) {
      text_.append(digits.substr(0, count));
      digits.remove_prefix(count + dropped);
    };
    if (digits.starts_with('-')) pass(1, 0);
    if (digits.starts_with("0.")) pass(0, 1);
    if (const std::size_t e = digits.find('e'); e != digits.npos) {
      digits[e + 1] == '+' ? pass(e + 1, 1) : pass(e + 2, 0);
      if (digits.starts_with('0')) pass(0, 1);
    }
    text_.append(digits).push_back(' ');
  }

  void UnsetVector() { text_.push_back('?'); }

  // Mail and editors strip spaces from the ends of lines, so those move on to the next.
  std::string Finish() const {
    constexpr std::size_t kLineLength = 80;
    std::string lines;
    lines.reserve(text_.size() + text_.size() / (kLineLength / 2) + 1);
    for (std::string_view rest = text_; !rest.empty();) {
      std::string_view line = rest.substr(0, kLineLength);
      const std::size_t last = line.find_last_not_of(' ');
      if (line.size() < rest.size() && last != line.npos) line = line.substr(0, last + 1);
      lines.append(line).push_back('\n');
      rest.remove_prefix(line.size());
    }
    return lines;
  }

 private:
  using Buffer = std::array<char, 32>;

  void Character(char character) {
    constexpr std::string_view kSpecial{"\r\n\0\\", 4}, kEscapes = "nr0\\";
    const std::size_t special = kSpecial.find(character);
    if (special != kSpecial.npos) text_.push_back('\\');
    text_.push_back(special == kSpecial.npos ? character : kEscapes[special]);
  }

  std::string text_ = "T";
};

template <class Sink>
class Encoder {
 public:
  std::string Run(NodeTable& nodes) {
    String(Kind::kShort, kVersionText);
    String(Kind::kInteger, kSchemaKey);
    sink_.Integer(Kind::kShort, kHighestType);
    sink_.Integer(Kind::kInteger, 0);  // No user fields.
    for (std::size_t slot = 0; slot < nodes.Size(); ++slot) WriteNode(nodes.At(slot));
    sink_.Integer(Kind::kShort, static_cast<int>(NodeType::kTerminator));
    sink_.Integer(Kind::kPointer, 0);
    return sink_.Finish();
  }

 private:
  void String(Kind lengthKind, std::string_view text) {
    sink_.Integer(lengthKind, static_cast<int>(text.size()));
    for (const char character : text) sink_.Integer(Kind::kCharacter, character);
  }

  void WriteLayout(const Layout& layout) {
    const LayoutEdit* edit = WrittenEdit(layout.type);
    sink_.Integer(Kind::kByte, edit ? static_cast<int>(layout.fields.size()) : kBaseLayoutMark);
    if (!edit) return;
    auto added = edit->added.begin();
    for (const char step : edit->script) {
      sink_.Integer(Kind::kCharacter, step);
      if (step != 'I' && step != 'A') continue;
      const Field& field = *added++;
      String(Kind::kByte, field.name);
      sink_.Integer(Kind::kShort, field.pointerClass);
      sink_.Integer(Kind::kPointer, field.count);
      if (field.pointerClass == 0)
        String(Kind::kByte, std::string(1, static_cast<char>(field.kind)));
    }
    sink_.Integer(Kind::kCharacter, 'Z');
  }

  void WriteValues(Kind kind, std::span<const double> numbers) {
    if (kind == Kind::kVector || kind == Kind::kChartPoint) {
      for (; !numbers.empty(); numbers = numbers.subspan(3))
        std::isnan(numbers[0]) ? sink_.UnsetVector() : WriteValues(Kind::kReal, numbers.first(3));
    } else if (kind == Kind::kReal || kind == Kind::kInterval) {
      for (const double number : numbers) sink_.Real(number);
    } else {
      for (const double number : numbers) sink_.Integer(kind, static_cast<int>(number));
    }
  }

  void WriteNode(Node node) {
    const Layout& layout = node.GetLayout();
    const int type = static_cast<int>(layout.type);
    sink_.Integer(Kind::kShort, type);
    if (!std::exchange(described_[type], true)) WriteLayout(layout);
    if (const Field& last = layout.fields.back(); layout.IsVariable())
      sink_.Integer(Kind::kInteger,
                    static_cast<int>(node.Numbers(last).size()) / WidthOf(last.kind));
    sink_.Integer(Kind::kPointer, node.Index());
    for (const Field& field : layout.fields) WriteValues(field.kind, node.Numbers(field));
  }

  Sink sink_;
  std::array<bool, kHighestType> described_{};
};

}  // namespace

std::string Encode(NodeTable& nodes, Format format) {
  return format == Format::kText ? Encoder<TextSink>().Run(nodes)
                                 : Encoder<BinarySink>().Run(nodes);
}

}  // namespace quilmora::kernel::transmit
