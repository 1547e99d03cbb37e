// encode.cpp: writing a table of nodes, with the layout of each type before its first node.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_writer.h"
#include "common/parallel.h"
#include "kernel/transmit/encoding.h"
#include "kernel/transmit/shortest_real.h"

namespace quilmora::kernel::transmit {
namespace {

constexpr std::string_view kVersionText = ": TRANSMIT FILE created by modeller version 2800191";
constexpr std::string_view kSchemaKey = "SCH_2800191_28002_13006";
constexpr int kHighestType = 200;
// Nodes are formatted in runs of this many on several threads; fewer would not pay for the start.
constexpr std::size_t kNodesPerPiece = 512;

// A sink is either the start of the data or a piece of them to be appended to it.
class BinarySink {
 public:
  explicit BinarySink(bool isPiece) {
    if (!isPiece) out_.Text(kBinaryMark);
  }

  std::string_view View() const { return AsText(out_.View()); }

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

  void Integers(Kind kind, std::span<const double> numbers) {
    for (const double number : numbers) Integer(kind, static_cast<int>(number));
  }

  void Real(double value) { out_.F64(std::isnan(value) ? kBinaryUnsetReal : value); }
  void Reals(std::span<const double> numbers) {
    for (const double number : numbers) Real(number);
  }

  void UnsetVector() {
    for (int axis = 0; axis < 3; ++axis) Real(kUnsetReal);
  }

 private:
  ByteWriter out_{ByteOrder::kBig};
};

// Binary data go out as they are.
class BinaryOutput {
 public:
  explicit BinaryOutput(const DataWriter& write) : write_(write) {}
  void Add(std::span<const std::string_view> pieces) {
    for (const std::string_view piece : pieces) write_(piece);
  }
  void End() {}

 private:
  const DataWriter& write_;
};

class TextSink {
 public:
  explicit TextSink(bool isPiece) {
    if (!isPiece) Put('T');
  }

  std::string_view View() const { return {text_.get(), used_}; }

  void Integer(Kind kind, int value) {
    if (kind == Kind::kCharacter) return Character(static_cast<char>(value));
    if (kind == Kind::kLogical) return Put(value ? 'T' : 'F');
    if (value == kUnsetInteger) return Put('?');
    char* const start = Room(kLongest);
    Done(std::to_chars(start, start + kLongest, value).ptr);
  }

  // As Integer for each, through a cursor of its own: a position kept in the sink was stored and
  // loaded again for each number, since a character written may alias it. Flattened, as the
  // conversion was otherwise left a call of its own.
  [[gnu::flatten]] void Integers(Kind kind, std::span<const double> numbers) {
    if (kind == Kind::kCharacter || kind == Kind::kLogical) {
      for (const double number : numbers) Integer(kind, static_cast<int>(number));
      return;
    }
    char* out = Room(numbers.size() * kLongest);
    for (const double number : numbers) {
      const int value = static_cast<int>(number);
      if (value == kUnsetInteger) {
        *out++ = '?';
        continue;
      }
      out = std::to_chars(out, out + kLongest, value).ptr;
      *out++ = ' ';
    }
    used_ = static_cast<std::size_t>(out - text_.get());
  }

  // The shortest digits that read back exactly, without the zeros and plus that C adds; through a
  // cursor of its own, as Integers.
  void Reals(std::span<const double> numbers) {
    char* out = Room(numbers.size() * kShortestRoom);
    for (const double number : numbers) out = RealAt(out, number);
    used_ = static_cast<std::size_t>(out - text_.get());
  }

  void UnsetVector() { Put('?'); }

 private:
  // Writes `value` and its space at `start`, which has room for them, and returns their end.
  char* RealAt(char* const start, double value) {
    if (std::isnan(value)) {
      *start = '?';
      return start + 1;
    }
    // Whole numbers, over a quarter of a file's reals, are their own shortest digits: fixed
    // notation is the shorter below 100000 and for those that end in a digit other than 0.
    constexpr double kExactWhole = 1e15;
    if (std::abs(value) < kExactWhole && value == std::trunc(value)) {
      const auto whole = static_cast<std::int64_t>(value);
      if (whole % 10 != 0 || std::abs(whole) < 100000)
        return Spaced(std::to_chars(start, start + kLongest, whole).ptr);
    }
    // Half of the others were written a few nodes before: a point's, an edge's tolerance.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Formatted& formatted = RecentlyFormatted(bits);
    // Copies of a fixed size, which take a few moves where a copy of the length takes a call.
    if (formatted.bits == bits) {
      std::memcpy(start, formatted.text.data(), formatted.text.size());
      return Spaced(start + formatted.size);
    }
    char* out = WriteShortest(value, start);
    if (out == nullptr) out = ToCharsWithout(value, start);
    formatted.bits = bits;
    formatted.size = static_cast<std::uint8_t>(out - start);
    std::memcpy(formatted.text.data(), start, formatted.text.size());
    return Spaced(out);
  }

  static char* Spaced(char* end) {
    *end = ' ';
    return end + 1;
  }

  // As std::to_chars writes `value` at `start`, without the zero before a point, the plus of an
  // exponent or its leading zero; returns the end.
  static char* ToCharsWithout(double value, char* start) {
    std::array<char, kLongest> digits;
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    const char* in = digits.data();
    char* out = start;
    if (*in == '-') *out++ = *in++;
    if (end - in >= 2 && in[0] == '0' && in[1] == '.') ++in;
    while (in != end && *in != 'e') *out++ = *in++;
    if (in != end) {
      *out++ = *in++;
      if (*in == '+')
        ++in;
      else
        *out++ = *in++;
      if (*in == '0') ++in;
      while (in != end) *out++ = *in++;
    }
    return out;
  }

  // The most that a value takes, a real's 24 characters and a space among them.
  static constexpr std::size_t kLongest = 32;

  // The digits of a real, without their space.
  struct Formatted {
    std::uint64_t bits = kNoBits;
    std::uint8_t size = 0;
    std::array<char, kLongest - 1> text;
  };
  // A NaN's, which is never formatted.
  static constexpr std::uint64_t kNoBits = ~std::uint64_t{0};
  // One for each value of the hash's top byte.
  static constexpr std::size_t kRecentCount = 256;

  Formatted& RecentlyFormatted(std::uint64_t bits) {
    if (recent_.empty()) recent_.resize(kRecentCount);
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15;
    return recent_[(bits * kSpread) >> 56];
  }

  // Writes go straight into the text, which grows ahead of them, and is never cleared first: a
  // piece's text would be written twice.
  char* Room(std::size_t more) {
    if (room_ - used_ < more) [[unlikely]]
      Grow(more);
    return text_.get() + used_;
  }
  [[gnu::noinline]] void Grow(std::size_t more) {
    // A piece of nodes takes tens of kilobytes.
    constexpr std::size_t kFirstRoom = 16 << 10;
    const std::size_t room = std::max({2 * room_, used_ + more, kFirstRoom});
    auto grown = std::make_unique_for_overwrite<char[]>(room);
    if (used_ > 0) std::memcpy(grown.get(), text_.get(), used_);
    text_ = std::move(grown);
    room_ = room;
  }
  void Put(char character) {
    *Room(1) = character;
    ++used_;
  }
  // Ends a number that was written from the end of the text up to `end`.
  void Done(char* end) {
    *end++ = ' ';
    used_ = static_cast<std::size_t>(end - text_.get());
  }

  void Character(char character) {
    constexpr std::string_view kSpecial{"\r\n\0\\", 4}, kEscapes = "nr0\\";
    const std::size_t special = kSpecial.find(character);
    if (special != kSpecial.npos) Put('\\');
    Put(special == kSpecial.npos ? character : kEscapes[special]);
  }

  std::unique_ptr<char[]> text_;  // Room for room_ characters, of which used_ are written.
  std::size_t room_ = 0;
  std::size_t used_ = 0;
  std::vector<Formatted> recent_;  // By a hash of the bits.
};

// Text goes out in lines of 80 characters. Mail and editors strip spaces from the ends of lines,
// so those move on to the next.
class TextOutput {
 public:
  explicit TextOutput(const DataWriter& write) : write_(write) {}

  // Each line starts where the last one ended, so their ends are found in turn, from the few
  // characters before each; copying the lines out, most of the work, is shared among threads.
  void Add(std::span<const std::string_view> pieces) {
    const Joined text(pending_, pieces);
    // A line is ended only once more text follows it, as the last line is not trimmed.
    std::size_t start = 0;
    ends_.clear();
    while (text.Size() - start > kLineLength) {
      std::size_t end = start + kLineLength;
      while (end > start && text.At(end - 1) == ' ') --end;
      // A line of spaces only is kept whole.
      start = ends_.emplace_back(end > start ? end : start + kLineLength);
    }
    if (!ends_.empty()) WriteLines(text);
    std::string rest(text.Size() - start, ' ');
    text.Copy(start, text.Size(), rest.data());
    pending_ = std::move(rest);
  }

  void End() {
    if (pending_.empty()) return;
    pending_.push_back('\n');
    write_(pending_);
    pending_.clear();
  }

 private:
  static constexpr std::size_t kLineLength = 80;
  // Lines are copied out in runs of this many, about 80 KB.
  static constexpr std::size_t kLinesPerRun = 1024;

  // Pieces of text read as one.
  class Joined {
   public:
    Joined(std::string_view first, std::span<const std::string_view> rest) {
      pieces_.reserve(rest.size() + 1);
      starts_.reserve(rest.size() + 2);
      starts_.push_back(0);
      const auto take = [&](std::string_view text) {
        if (text.empty()) return;
        pieces_.push_back(text);
        starts_.push_back(starts_.back() + text.size());
      };
      take(first);
      for (const std::string_view text : rest) take(text);
    }

    std::size_t Size() const { return starts_.back(); }

    // Reads near the last one read are the quickest.
    char At(std::size_t position) const {
      while (position >= starts_[near_ + 1]) ++near_;
      while (position < starts_[near_]) --near_;
      return pieces_[near_][position - starts_[near_]];
    }

    // Copies [from, to) to `out`.
    void Copy(std::size_t from, std::size_t to, char* out) const {
      auto piece =
          static_cast<std::size_t>(std::ranges::upper_bound(starts_, from) - starts_.begin()) - 1;
      for (; from < to; ++piece) {
        const std::size_t take = std::min(to, starts_[piece + 1]) - from;
        std::memcpy(out, pieces_[piece].data() + (from - starts_[piece]), take);
        out += take;
        from += take;
      }
    }

   private:
    std::vector<std::string_view> pieces_;
    std::vector<std::size_t> starts_;  // Of each piece, and the end.
    mutable std::size_t near_ = 0;
  };

  // Writes the lines that end at ends_, each with its end of line.
  void WriteLines(const Joined& text) {
    const std::size_t size = ends_.back() + ends_.size();
    if (linesRoom_ < size) {
      lines_ = std::make_unique_for_overwrite<char[]>(size);
      linesRoom_ = size;
    }
    ParallelFor((ends_.size() + kLinesPerRun - 1) / kLinesPerRun, [&](std::size_t run) {
      const std::size_t first = run * kLinesPerRun;
      const std::size_t last = std::min(ends_.size(), first + kLinesPerRun);
      std::size_t start = first == 0 ? 0 : ends_[first - 1];
      // Before the line, one end of line for each earlier one.
      char* out = lines_.get() + start + first;
      for (std::size_t line = first; line < last; ++line) {
        text.Copy(start, ends_[line], out);
        out += ends_[line] - start;
        *out++ = '\n';
        start = ends_[line];
      }
    });
    write_(std::string_view(lines_.get(), size));
  }

  const DataWriter& write_;
  std::string pending_;
  std::vector<std::size_t> ends_;  // Of the lines of one Add, in the text that it joined.
  std::unique_ptr<char[]> lines_;  // Room for linesRoom_ characters.
  std::size_t linesRoom_ = 0;
};

// Nodes are formatted in batches of this many pieces, of which only the batch is held at once.
constexpr std::size_t kPiecesPerBatch = 64;

template <class Sink, class Output>
class Encoder {
 public:
  void Run(NodeTable& nodes, const DataWriter& write) {
    Output output(write);
    Sink head(false);
    String(head, Kind::kShort, kVersionText);
    String(head, Kind::kInteger, kSchemaKey);
    head.Integer(Kind::kShort, kHighestType);
    head.Integer(Kind::kInteger, 0);  // No user fields.
    output.Add(std::array{head.View()});

    // A type's layout goes before its first node, which only the whole table tells.
    std::vector<bool> describes(nodes.Size());
    std::array<bool, kHighestType> described{};
    for (std::size_t slot = 0; slot < nodes.Size(); ++slot)
      describes[slot] = !std::exchange(described[static_cast<int>(nodes.At(slot).Type())], true);

    // Each node's values are its own, so runs of nodes are formatted apart and joined in order.
    const std::size_t pieceCount = (nodes.Size() + kNodesPerPiece - 1) / kNodesPerPiece;
    for (std::size_t first = 0; first < pieceCount; first += kPiecesPerBatch) {
      const std::size_t count = std::min(kPiecesPerBatch, pieceCount - first);
      std::vector<Sink> pieces;
      pieces.reserve(count);
      while (pieces.size() < count) pieces.emplace_back(true);
      ParallelFor(pieces.size(), [&](std::size_t piece) {
        const std::size_t start = (first + piece) * kNodesPerPiece;
        const std::size_t end = std::min(nodes.Size(), start + kNodesPerPiece);
        for (std::size_t slot = start; slot < end; ++slot)
          WriteNode(pieces[piece], nodes.At(slot), describes[slot]);
      });
      std::vector<std::string_view> views;
      for (const Sink& piece : pieces) views.push_back(piece.View());
      output.Add(views);
    }

    Sink tail(true);
    tail.Integer(Kind::kShort, static_cast<int>(NodeType::kTerminator));
    tail.Integer(Kind::kPointer, 0);
    output.Add(std::array{tail.View()});
    output.End();
  }

 private:
  static void String(Sink& sink, Kind lengthKind, std::string_view text) {
    sink.Integer(lengthKind, static_cast<int>(text.size()));
    for (const char character : text) sink.Integer(Kind::kCharacter, character);
  }

  static void WriteLayout(Sink& sink, const Layout& layout) {
    const LayoutEdit* edit = WrittenEdit(layout.type);
    sink.Integer(Kind::kByte, edit ? static_cast<int>(layout.fields.size()) : kBaseLayoutMark);
    if (!edit) return;
    auto added = edit->added.begin();
    for (const char step : edit->script) {
      sink.Integer(Kind::kCharacter, step);
      if (step != 'I' && step != 'A') continue;
      const Field& field = *added++;
      String(sink, Kind::kByte, field.name);
      sink.Integer(Kind::kShort, field.pointerClass);
      sink.Integer(Kind::kPointer, field.count);
      if (field.pointerClass == 0)
        String(sink, Kind::kByte, std::string(1, static_cast<char>(field.kind)));
    }
    sink.Integer(Kind::kCharacter, 'Z');
  }

  static void WriteValues(Sink& sink, Kind kind, std::span<const double> numbers) {
    if (kind == Kind::kVector || kind == Kind::kChartPoint) {
      for (; !numbers.empty(); numbers = numbers.subspan(3))
        std::isnan(numbers[0]) ? sink.UnsetVector() : sink.Reals(numbers.first(3));
    } else if (kind == Kind::kReal || kind == Kind::kInterval) {
      sink.Reals(numbers);
    } else {
      sink.Integers(kind, numbers);
    }
  }

  static void WriteNode(Sink& sink, Node node, bool describes) {
    const Layout& layout = node.GetLayout();
    sink.Integer(Kind::kShort, static_cast<int>(layout.type));
    if (describes) WriteLayout(sink, layout);
    if (const Field& last = layout.fields.back(); layout.IsVariable())
      sink.Integer(Kind::kInteger,
                   static_cast<int>(node.Numbers(last).size()) / WidthOf(last.kind));
    sink.Integer(Kind::kPointer, node.Index());
    for (const Field& field : layout.fields) WriteValues(sink, field.kind, node.Numbers(field));
  }
};

}  // namespace

void Encode(NodeTable& nodes, Format format, const DataWriter& write) {
  if (format == Format::kText)
    Encoder<TextSink, TextOutput>().Run(nodes, write);
  else
    Encoder<BinarySink, BinaryOutput>().Run(nodes, write);
}

}  // namespace quilmora::kernel::transmit
