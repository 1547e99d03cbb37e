// cgr_stream.h: the number encodings of tessellated data, over a byte cursor.
#pragma once
#include "common/byte_cursor.h"
#include "model-v5/container/file.h"

namespace quilmora::v5 {

// One byte; 255 announces a 32-bit value.
inline std::int32_t ReadCompactInt(ByteCursor& in) {
  const std::uint8_t first = in.U8();
  return first == 255 ? in.I32() : first;
}

// What the readers throw; an overrun of the stream is a FormatError instead.
struct CC5CgrException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CC5CgrStream : private ByteCursor {
 public:
  // `pages`, if given, holds `bytes`, whose pages may then be let go behind the reading.
  CC5CgrStream(ByteView bytes, ByteOrder order, const C5StreamBytes* pages = nullptr)
      : ByteCursor(bytes, order), rewindAllowance_(2 * bytes.size() + 64), pages_(pages) {}

  using ByteCursor::AtEnd, ByteCursor::Position, ByteCursor::Remaining, ByteCursor::Peek;
  using ByteCursor::CheckCount, ByteCursor::Raw, ByteCursor::Text;
  using ByteCursor::F32;
  using ByteCursor::U8, ByteCursor::I8, ByteCursor::I16, ByteCursor::I32, ByteCursor::U32;

  std::int32_t ReadCompactInt() { return v5::ReadCompactInt(*this); }
  // A compact count that is safe to allocate for.
  std::size_t ReadCount(std::size_t minItemSize = 1) {
    return CheckCount(ReadCompactInt(), minItemSize);
  }
  // Widths 1 to 3 are big-endian in every stream; any other width is a compact integer.
  std::uint32_t ReadUIntOfWidth(int width) {
    if (width < 1 || width > 3) return static_cast<std::uint32_t>(ReadCompactInt());
    return static_cast<std::uint32_t>(Unsigned(width, ByteOrder::kBig));
  }
  std::int32_t PeekInt32() const { return ByteCursor(*this).I32(); }

  // Consumes the next byte only if it is `byte`.
  bool Accept(std::uint8_t byte) {
    if (AtEnd() || Peek() != byte) return false;
    U8();
    return true;
  }

  // A skip past the end moves by one byte, so that reading can pick up again at the next node.
  void Skip(std::int64_t distance) {
    const bool fits = distance <= static_cast<std::int64_t>(Remaining());
    if (!fits && Remaining() < 2) Fail("data ends early");
    SetPosition(static_cast<std::int64_t>(Position()) + (fits ? distance : 1));
  }

  // Moves backwards are rationed, or stored lengths could make a reader go round for ever.
  void SetPosition(std::int64_t position) {
    if (position < 0) Fail("position lies outside the data");
    const auto target = std::min(static_cast<std::size_t>(position), Size());
    if (target < Position()) {
      if (Position() - target > rewindAllowance_) Fail("lengths lead backwards");
      rewindAllowance_ -= Position() - target;
    }
    Seek(target);
  }

  // Once reading is well past them, lets the pages of a mapped file go, so that reading a large
  // mesh holds only a few megabytes of it. Going back to them reads them again.
  void LetGoBehind() {
    constexpr std::size_t kKept = 4 << 20;
    if (pages_ == nullptr || Position() < letGo_ + 2 * kKept) return;
    const ByteView bytes = pages_->View();
    if (bytes.size() != Size()) return;
    pages_->Release(bytes.subspan(letGo_, Position() - kKept - letGo_));
    letGo_ = Position() - kKept;
  }

 private:
  std::size_t rewindAllowance_;
  const C5StreamBytes* pages_;
  std::size_t letGo_ = 0;
};

}  // namespace quilmora::v5
