// object_stream.h: the self-describing encoding of the storage and document property streams.
#pragma once
#include <string_view>
#include <vector>

#include "common/byte_writer.h"

namespace quilmora::writer {

class ObjectStream {
 public:
  // How an object is held by the one around it.
  enum class Holding : std::uint8_t { kRoot = 0x80, kMember = 0xA0, kPointer = 0xE0 };

  static constexpr std::uint8_t kUsualPlatform = 0x4E;

  explicit ObjectStream(std::uint8_t platform = kUsualPlatform);

  // The class name must outlive the stream.
  void Begin(Holding holding, std::string_view className);
  void End() { out_.U8(0x9F); }
  void NullPointer() { Begin(Holding::kPointer, "__NULL_POINTER"); }

  void Short(std::uint16_t value);
  void Int(std::uint32_t value) { Word(0x22, value); }
  void Count(std::uint32_t value) { Word(0x23, value); }
  void Key(std::uint32_t value) { Word(0x24, value); }
  void Text(std::string_view text);
  void Octets(ByteView bytes);
  void UnicodeString(std::string_view text);
  void OctetArray(ByteView bytes);

  // The user marks that sign a stream: the document's own streams, and those of its containers.
  static constexpr std::string_view kDocumentMark = "TALMOR  ", kContainerMark = "FINJPL  ";

  // Closes the root object and signs the stream.
  Bytes Finish(std::string_view userMark = kContainerMark);

 private:
  void Word(std::uint8_t tag, std::uint32_t value);
  void Counted(std::uint8_t tag, ByteView bytes);

  ByteWriter out_;
  std::vector<std::string_view> classes_;
};

}  // namespace quilmora::writer
