// v5_rules.h: what every real V5 document obeys, held against the documents that we write.
// Needs model-v5 and turbojpeg.
#pragma once
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <filesystem>
#include <memory>
#include <set>

#include "model-v5/cgr/cgr.h"
#include "model-v5/container/directory.h"
#include "model-v5/container/file.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/documents/probe.h"
#include "os/files.h"
#include "support/cgr_layout.h"
#include "support/v5_directory_rules.h"
#include "support/v5_numbers.h"

namespace quilmora::test {

namespace detail {

inline std::string Printable(std::string_view name) {
  std::string out;
  for (const char c : name) out += c >= ' ' ? c : '?';
  return out;
}

// Every root storage and container name that a test of this program has written.
inline std::set<std::string>& WrittenIdentities() {
  static std::set<std::string> names;
  return names;
}

// The documents already held to the rules, which a folder may show again.
inline std::set<Bytes>& CheckedDocuments() {
  static std::set<Bytes> documents;
  return documents;
}

inline void ExpectFileHeader(ByteView file) {
  using namespace std::string_view_literals;
  constexpr std::size_t kHeaderSize = 64;
  ASSERT_GE(file.size(), kHeaderSize);
  EXPECT_EQ(AsText(file.first(8)), "V5_CFV2\0"sv);
  for (std::size_t i = 16; i < kHeaderSize - 4; ++i)
    EXPECT_EQ(file[i], i < 24 ? 0xFF : 0) << "header byte " << i;
  EXPECT_EQ(AsText(file.subspan(kHeaderSize - 4, 4)), "_\r\n\0"sv);
}

inline void ExpectPreview(ByteView stream) {
  constexpr int kWidth = 130, kHeight = 110;  // As every real preview.
  ASSERT_GT(stream.size(), sizeof(std::uint32_t));
  const ByteView jpeg = stream.subspan(sizeof(std::uint32_t));
  const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
  int width = 0, height = 0, subsampling = 0, colours = 0;
  ASSERT_EQ(tjDecompressHeader3(decoder.get(), jpeg.data(), jpeg.size(), &width, &height,
                                &subsampling, &colours),
            0);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  std::vector<unsigned char> pixels(3 * static_cast<std::size_t>(width) * height);
  EXPECT_EQ(tjDecompress2(decoder.get(), jpeg.data(), jpeg.size(), pixels.data(), width, 0, height,
                          TJPF_RGB, 0),
            0);
}

// Every record states a four-byte length, and every id and link takes the four-byte form.
inline void ExpectGeometry(ByteView stream) {
  v5::C5GeomContext read;
  ASSERT_EQ(read.Read(stream), v5::GeometryStatus::kOk) << read.GetError();
  for (int i = 0; i < read.GetRecordCount(); ++i)
    EXPECT_FALSE(read.GetRecord(i)->isDamaged) << "record " << read.GetId(i);
  NumberForms forms;
  CountNumberForms(stream, forms);
  EXPECT_EQ(forms.fourByte, forms.numbers);
  EXPECT_EQ(forms.longHeaders, forms.headers);
}

// A part states its display mesh in "CATCGRCont" where it was given a sphere around it, as a .cgr
// document; else the container is a blank page.
inline void ExpectDisplayMesh(const v5::C5File& file, const os::Path& path) {
  const Bytes mesh = file.ReadContainer("CATCGRCont");
  const auto part = v5::C5GetManager().OpenPart(path.native(), {.readVisu = true});
  ASSERT_NE(part.document, nullptr);
  if (std::ranges::all_of(mesh, [](std::uint8_t byte) { return byte == 0; })) {
    EXPECT_EQ(mesh.size(), 4096u);
    return;
  }
  const v5::CC5Cgr* cgr = part.document->GetTessellation();
  ASSERT_NE(cgr, nullptr);
  EXPECT_EQ(cgr->GetErrorText(), "");
  EXPECT_NE(cgr->GetRootRep(), nullptr);
  // As a reader that follows the real files' layout reads it.
  const LayoutReport layout = ReadCgrLayout(mesh);
  if (!layout.currentLayout) return;
  EXPECT_EQ(layout.error, "");
  EXPECT_TRUE(layout.bodyRecords);
  EXPECT_TRUE(layout.plainRoot);
  EXPECT_FALSE(layout.headerByte);
  EXPECT_EQ(layout.rootEntryWord, 0x80000012u);
  EXPECT_TRUE(WrittenIdentities().insert(layout.rootName).second)
      << "another document has " << Printable(layout.rootName);
}

}  // namespace detail

// The rules of real files where the document's own forms do not differ from them, and identities
// of its own among all that this program has written.
inline void ExpectRealFileRules(const os::Path& path) {
  SCOPED_TRACE(path.string());
  v5::C5File file;
  const v5::C5ProbeResult probe = v5::C5ProbeV5File(path.string(), file);
  ASSERT_TRUE(probe.type == v5::DocumentType::kPart || probe.type == v5::DocumentType::kProduct)
      << probe.error;
  detail::ExpectFileHeader(file.GetBytes());
  const std::vector<RawDirectoryRow> rows = ReadRawDirectory(file.GetBytes());
  ASSERT_FALSE(rows.empty()) << "a directory that does not read whole";
  EXPECT_EQ(LastFieldFault(rows), "");
  if (detail::Find(rows, "CATPreview")) {
    EXPECT_EQ(PreviewEncodingFault(rows), "");
    EXPECT_TRUE(rows.back().name.ends_with("CATPreview")) << "the preview is the last entry";
  }

  // The document's own streams sign with a mark of their own.
  const auto signs = [](std::string_view mark) { return "\x9F\x36\x08" + std::string(mark); };
  constexpr std::uint32_t kRoot = 2, kDocumentStorage = 3;
  int objectStreams = 0;
  std::vector<std::string> identities;
  for (const RawDirectoryRow& row : rows) {
    const std::string_view text = AsText(row.data);
    // Empty streams, such as an annotation storage's "CATGEO3D", sign nothing.
    if (text.size() > 1 &&
        text.substr(1, 21) == std::string_view("\x11\0\0\0DASSAULT-SYSTEMES", 21)) {
      ++objectStreams;
      const bool own = row.parent == kRoot || row.parent == kDocumentStorage;
      EXPECT_TRUE(text.ends_with(signs(own ? "TALMOR  " : "FINJPL  ")))
          << detail::Printable(row.name);
    }
    if (row.name.ends_with("CATPreview")) detail::ExpectPreview(row.data);
    if (row.name == "TimeStamp") {
      const Bytes stamp = probe.type == v5::DocumentType::kPart ? Bytes{0xCD, 2, 0, 4, 6, 0x0A, 8}
                                                                : Bytes{0xCD, 2, 0, 4, 7, 0, 7};
      EXPECT_EQ(row.data, stamp);
    }
  }
  EXPECT_GT(objectStreams, 0);
  // The specification tree's containers are named by identities that each document draws; the
  // format names all other containers, and the root, the same in every document.
  for (const std::string_view tree : {"CATProdCont", "CATPrtCont"})
    if (const v5::C5ContainerEntry* container = file.FindContainer(tree))
      identities.emplace_back(container->id.begin(), container->id.end());
  EXPECT_FALSE(identities.empty());
  for (const std::string& identity : identities)
    EXPECT_TRUE(detail::WrittenIdentities().insert(identity).second)
        << "another document has " << detail::Printable(identity);
  if (probe.type != v5::DocumentType::kPart) return;
  detail::ExpectGeometry(file.ReadContainer("CGMGeom"));
  detail::ExpectDisplayMesh(file, path);
}

// Those of every V5 document in `folder` and beneath it. Files that tests put there of their own
// are left out, and so are copies, which share the identity of what they copy, and documents that
// an earlier call has seen.
inline void ExpectRealFileRulesInFolder(const os::Path& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    Bytes bytes;
    if (os::ReadFile(entry.path(), bytes) || !v5::C5FileHasMagic(bytes)) continue;
    if (!detail::CheckedDocuments().insert(std::move(bytes)).second) continue;
    const v5::DocumentType type = v5::C5FileTypeFromExtension(entry.path().string());
    if (type != v5::DocumentType::kPart && type != v5::DocumentType::kProduct) continue;
    ExpectRealFileRules(entry.path());
  }
}

}  // namespace quilmora::test
