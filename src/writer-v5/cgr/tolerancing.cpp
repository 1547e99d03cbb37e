// tolerancing.cpp: the tolerancing XML of a .cgr document, the drawings of its annotations and
// views, and the storages that hold them.
//
// Up to release index 6 the drawings are two binary lists beside the XML; from 7 on each drawing
// is text inside the XML, which is compressed. The drawings' records follow the release that
// their stamp names, so that they read back at every release.
#include "writer-v5/cgr/tolerancing.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "writer-v5/cgr/cgr_bytes.h"
#include "writer-v5/cgr/container_records.h"
#include "writer-v5/document/encoding.h"

namespace quilmora::writer::cgr {
namespace {

// The first release index whose tolerancing is compressed.
constexpr int kFirstCompressedIndex = 7;

// Counted in bytes of the text after AnnotationText has replaced what the XML may not hold, so no
// character is cut in half.
constexpr std::size_t kLongestLabel = 6;
// LeaderMarker picks between these two tags by the marker's type. Outline uses the first for every
// type.
constexpr std::uint8_t kMarkerWithSecondPosition = 0x87;
constexpr std::uint8_t kPlainMarker = 0x88;

// Names are compared whole and with their case. A text in one of these fonts leaves out the 28
// bytes that end the others.
constexpr std::string_view kSymbolFonts[] = {"SYM1.font", "SYM2.font", "SYM3.font",
                                             "SYM4.font", "SSS1.font", "SSS2.font",
                                             "SSS3.font", "SSS4.font", "SYM2_Italic.font"};

// The markers that a leader writes with a second position and size.
bool LeaderMarkerHasSecond(int type) {
  // Types 14 to 17, 30 and 31. Leader adds 12 bytes to its stated size by this same test, so the
  // two cannot differ.
  return (type >= 14 && type <= 17) || type == 30 || type == 31;
}
// What a reader takes a second position and size of.
bool ArrowHasSecond(int type) { return (type >= 14 && type <= 17) || (type >= 30 && type <= 32); }

// Every matrix number in the XML is written through this, with eight decimals whatever its value:
// 0.5 gives "0.50000000".
std::string F(float value) { return fmt::format("{:.8f}", static_cast<double>(value)); }

void Row3(CgrBytes& out, const std::array<float, 4>& row) {
  for (int i = 0; i < 3; ++i) out.F32(row[i]);
}

// Rows 0 to 3 with four zero bytes after the first three and 1.0 after the last.
void PlacementRows(CgrBytes& out, const CgrFloatMatrix& matrix) {
  // The four zero bytes are a float of 0, so the result is a matrix of 64 bytes whose last column
  // is 0, 0, 0, 1. The fourth number of each row given is not read.
  for (int r = 0; r < 4; ++r) {
    Row3(out, matrix[r]);
    r < 3 ? out.Fill(4) : out.F32(1.0f);
  }
}

void Identity(CgrBytes& out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.F32(r == c ? 1.0f : 0.0f);
}

// Eight bytes: five fixed ones and the colour, last part first, so {10, 20, 30} goes out as 30,
// 20, 10. The sizes that Primitive returns count on these eight.
void Trailer(CgrBytes& out, const std::array<int, 3>& colour) {
  out.Hex("001C04FFFF");
  for (int i = 2; i >= 0; --i) out.U8(static_cast<std::uint8_t>(colour[i]));
}

void Values(CgrBytes& out, const std::vector<float>& values) {
  for (const float value : values) out.F32(value);
}

// Builds one block in `out_`: Prefix, the drawings, then Finish, which hands the bytes over.
// AnnotationBlock and ViewBlock make a new writer for each block, so a drawing that throws leaves
// nothing behind.
class BlockWriter {
 public:
  BlockWriter(const CgrTolerancingData& data, CgrRelease release)
      : data_(data), release_(release) {}

  // Without a position all the annotations go into one block, as the binary lists need. With one,
  // counted from 0, only that drawing is written, as FormOf7 needs; a position outside the list
  // gives a block without drawings.
  Bytes Annotations(std::optional<int> position) {
    Prefix(data_.annotations.size());
    for (std::size_t i = 0; i < data_.annotations.size(); ++i)
      if (!position || *position == static_cast<int>(i)) Annotation(data_.annotations[i]);
    return Finish();
  }

  Bytes Views(std::optional<int> position) {
    Prefix(data_.views.size());
    for (std::size_t i = 0; i < data_.views.size(); ++i)
      if (!position || *position == static_cast<int>(i)) View(data_.views[i]);
    return Finish();
  }

 private:
  bool Compressed() const { return release_.HasCompressedTolerancing(); }

  void Prefix(std::size_t count) {
    // The binary lists begin with their count. A compressed drawing has no count and begins with a
    // name and a stamp instead.
    if (!Compressed()) return out_.Compact(static_cast<std::uint32_t>(count));
    out_.Text("V5SceneGraph");
    out_.Hex("01FF");
    // The drawings of every release carry the stamp of the first that compressed them.
    out_.U32(CgrRelease{kFirstCompressedIndex}.Stamp());
  }

  Bytes Finish() {
    if (Compressed()) {
      // The mark, then zero bytes only as far as the next whole group of three.
      out_.U8(0xFF);
      // Base64 takes whole groups only. With 100 bytes, mark included, this adds 2 and gives 102;
      // with 99 the outer remainder turns 3 into 0.
      out_.Fill((3 - out_.Size() % 3) % 3);
    }
    return out_.Release();
  }

  // `points` holds x and y in turn, and the count written is of points. The line ends with the
  // trailer of `colour`, or with `attributes` as they stand where `colour` is null.
  void PolyLine(const std::array<int, 3>* colour, bool flag, const std::vector<float>& points,
                std::string_view attributes) {
    out_.U8(0x81);
    out_.Fill(6);
    out_.U8(0xFF);
    out_.U32(static_cast<std::uint32_t>(points.size() / 2));
    out_.U8(flag ? 1 : 0);
    Values(out_, points);
    colour != nullptr ? Trailer(out_, *colour) : void(out_.Hex(attributes));
  }

  // Returns what the primitive adds to the size that PrimitiveList states. The numbers are worked
  // out by hand, so a change to the bytes of a case has to go with a change to its number.
  std::size_t Primitive(const CgrAnnotationPrimitive& primitive) {
    const auto& f = primitive.fields;  // f[0] is field 1.
    const auto n = static_cast<std::uint32_t>(primitive.points.size() / 2);
    switch (primitive.type) {
      case CgrPrimitiveType::kPolyLine:
        PolyLine(&primitive.colour, primitive.flag, primitive.points, {});
        // One tag byte, six zeros, the 0xFF, four bytes of count, the flag and the eight of the
        // trailer make 21; each point adds two floats. Two points give 37.
        return 21 + 8 * std::size_t{n};
      case CgrPrimitiveType::kArc:
      case CgrPrimitiveType::kEllipticArc: {
        const bool circle = primitive.type == CgrPrimitiveType::kArc;
        out_.U8(circle ? 0x79 : 0x80);
        out_.Fill(6);
        for (int i = 0; i < (circle ? 5 : 6); ++i) out_.F64(f[i]);
        if (!circle) out_.Fill(8);
        out_.Fill(2);
        // An ellipse has one field more than a circle, so its angle lies one place further on. The
        // angle is in radians, and its cosine and sine follow the fields: an angle of 0 gives 1
        // and 0.
        const double angle = f[circle ? 3 : 4];
        out_.F64(std::cos(angle));
        out_.F64(std::sin(angle));
        Trailer(out_, primitive.colour);
        // A circle takes 7 + 40 + 2 + 16 + 8 = 73 bytes: tag and zeros, five doubles, two zeros,
        // cosine and sine, trailer. An ellipse has a sixth double and eight zeros more, hence 89.
        return circle ? 73 : 89;
      }
      case CgrPrimitiveType::kPolygon:
        out_.U8(0x83);
        out_.Fill(6);
        out_.U8(0);
        // Some releases have two more bytes in a polygon, this one before the count and another
        // after the points.
        if (release_.HasPolygonExtras()) out_.U8(0);
        out_.U8(0xFF);
        out_.U32(n);
        Values(out_, primitive.points);
        if (release_.HasPolygonExtras()) out_.U8(0);
        Trailer(out_, primitive.colour);
        return 20 + 8 * std::size_t{n};
      case CgrPrimitiveType::kRectangle:
        out_.U8(0x84);
        out_.Fill(7);
        // The second pair of fields goes first: {a, b, c, d} is written as c, d, a, b. The box of
        // a view follows the same order.
        for (const int i : {2, 3, 0, 1}) out_.F32(f[i]);
        Trailer(out_, primitive.colour);
        return 32;
      case CgrPrimitiveType::kText:
        return Text(primitive);
      case CgrPrimitiveType::kMarker:
        LeaderMarker({f[0], f[1], f[2], f[3], f[4], f[5]}, primitive.markerType);
        Trailer(out_, primitive.colour);
        return 0;
    }
    // Reached only by a type outside the cases above, since each of them returns; such a primitive
    // leaves nothing but its colour.
    Trailer(out_, primitive.colour);
    return 0;
  }

  // An arrow, or a plain symbol; only some arrows have a second position and size.
  void Marker(std::uint8_t tag, const std::array<float, 6>& values, int type, bool second) {
    out_.U8(tag);
    out_.Hex("00000000000001");
    // The first position is in values 0 and 1 with its size in 4; the second is in 2 and 3 with
    // its size in 5. A marker takes 21 bytes, or 33 with the second.
    for (const int i : {0, 1, 4}) out_.F32(values[i]);
    out_.U8(static_cast<std::uint8_t>(type));
    if (second)
      for (const int i : {2, 3, 5}) out_.F32(values[i]);
  }

  void LeaderMarker(const std::array<float, 6>& values, int type) {
    const bool second = LeaderMarkerHasSecond(type);
    Marker(second ? kMarkerWithSecondPosition : kPlainMarker, values, type, second);
  }

  std::size_t Text(const CgrAnnotationPrimitive& primitive) {
    const auto& f = primitive.fields;
    // Takes field numbers that count from 1, unlike the index of `f`: w({13, 11}) writes f[12] and
    // then f[10].
    const auto w = [this, &f](std::initializer_list<int> fields) {
      for (const int field : fields) out_.F32(f[field - 1]);
    };
    out_.U8(0x69);
    const std::string font = primitive.font.value_or("Monos.pfb");
    out_.U8(0xFF);
    out_.U32(static_cast<std::uint32_t>(font.size()));
    out_.Text(font);
    // A text primitive without a text is drawn as one space, whereas AnnotationText passes over
    // it.
    const std::string text = primitive.text.value_or(" ");
    out_.U8(0xFF);
    out_.U32(static_cast<std::uint32_t>(text.size()));
    // Each byte becomes a unit of two bytes, low byte first, and the count above is of units: "AB"
    // is written as 2, then 41 00 42 00.
    for (const char c : text) {
      out_.U8(static_cast<std::uint8_t>(c));
      out_.U8(0);
    }
    out_.Fill(6);
    w({13, 11});
    out_.Hex("A941A53B0000A941A53B0000000000000000A941A53B0000000000000000");
    w({1, 2, 12, 14});
    out_.Hex("DB0FC93FA941A53BA941A53B0300");
    out_.Fill(release_.LeaderMarkerPadding());
    out_.Hex("0100D6F329B4A7BA914118A085BF14BF674000000000");
    w({3, 4, 5, 6, 7, 8, 9, 10, 3, 4});
    out_.Hex("18A085BF08EFA43F0000604014BF674090479540");
    w({1, 2, 1, 2});
    out_.Hex("00000000DB0FC93F");
    w({15});
    // Texts in a symbol font end before these, as readers expect.
    const bool symbols = std::ranges::find(kSymbolFonts, font) != std::end(kSymbolFonts);
    if (!symbols) out_.Hex("8C253F3D8C253F3D8C253F3D8C253F3D00000000000000008C253F3D");
    Trailer(out_, primitive.colour);
    // The 231 takes in the 28 bytes that symbol fonts go without. A text of one character in
    // "SYM1.font" gives 231 + 9 + 2 - 28 = 214.
    return 231 + font.size() + 2 * text.size() - (symbols ? 28 : 0);
  }

  // The size stands before the primitives but is known only after them, so a zero holds its place
  // and is filled in at the end.
  void PrimitiveList(const std::vector<CgrAnnotationPrimitive>& list, std::string_view fixed) {
    const std::size_t head = out_.Size();
    out_.Hex("71FF");
    out_.U32(0);  // The complement of the list's size, once it is known.
    out_.Hex(fixed);
    out_.U8(0xFF);
    out_.U32(static_cast<std::uint32_t>(list.size()));
    std::size_t sizes = 0;
    for (const CgrAnnotationPrimitive& primitive : list) sizes += Primitive(primitive);
    out_.U8(0);
    // The place is two bytes past the start of the list, after its 71 FF. One line of two points
    // gives 41 + 37 = 78, whose complement is 0xFFFFFFB1.
    Patch(head + 2, ~static_cast<std::uint32_t>(41 + sizes));
  }

  // Writes four bytes, low byte first, over ones that are already there. The whole buffer is taken
  // out and put back, so every position stays as it was, but each call copies all that the block
  // holds so far.
  void Patch(std::size_t at, std::uint32_t value) {
    Bytes bytes = out_.Release();
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    out_.Raw(bytes);
  }

  // Annotations number their views from 1. With two views, 1 and 2 find one, while 0 and 3 give
  // null.
  const CgrViewRecord* ViewOf(const CgrAnnotationRecord& annotation) const {
    const int index = annotation.view - 1;
    return index >= 0 && index < static_cast<int>(data_.views.size()) ? &data_.views[index]
                                                                      : nullptr;
  }

  // Four zero bytes part the first value from the other three, which makes 20 bytes.
  void Sphere(const std::array<float, 4>& sphere) {
    out_.F32(sphere[0]);
    out_.Fill(4);
    for (int i = 1; i < 4; ++i) out_.F32(sphere[i]);
  }

  // The rest of a placed node: its sphere, layer, display value and matrix.
  void Placed(const std::array<float, 4>& sphere, const CgrFloatMatrix& matrix) {
    Sphere(sphere);
    out_.Hex("00000000FFFF000001");
    PlacementRows(out_, matrix);
  }

  // A child count, and the first child's id flag (or the bag's flag, when there is none).
  void Children(std::size_t count) {
    out_.U8(0xFF);
    out_.U32(static_cast<std::uint32_t>(count));
    out_.U8(0);
  }

  void IdentityMatrix() {
    out_.U8(1);
    Identity(out_);
  }

  // Two nodes for one annotation: the first holds its primitives, the second its leaders. Both are
  // placed by the annotation's own matrix, and after the first comes row 3 of the matrix of its
  // view.
  void Annotation(const CgrAnnotationRecord& annotation) {
    const std::array sphere{annotation.a, annotation.b, annotation.c, annotation.d};
    out_.Hex("6200000404FDFF0000000300");
    Sphere(sphere);
    out_.Hex("00000000FF03000000FF02000000008900000404FDFF0000000100");
    Placed(sphere, annotation.placement);
    out_.Hex("FF01000000007000000404FDFF0000000100");
    out_.Fill(12);
    out_.Hex("00247449");
    out_.Fill(4);
    IdentityMatrix();
    const bool first = !annotation.primitives.empty(),
               second = !annotation.secondPrimitives.empty();
    // Must match the lists written next. An empty list is left out, count and all, so the node has
    // 0, 1 or 2 children.
    Children((first ? 1 : 0) + (second ? 1 : 0));
    if (first)
      PrimitiveList(annotation.primitives,
                    "00000404FDFF0000000200000000BF0000003F000000BF0000003F00000000");
    if (second)
      PrimitiveList(annotation.secondPrimitives,
                    "00000404FDFF0000000100000000C01CAE7241442C4CC08069DB4000000000");
    const CgrViewRecord* view = ViewOf(annotation);
    // Row 3 of the view is needed just below, so an annotation without its view cannot be drawn.
    // What has been written of the block is lost with the writer.
    if (view == nullptr)
      throw std::invalid_argument("an annotation names a view that is not there");
    Row3(out_, view->matrix[3]);
    if (release_.HasBagPadding()) out_.Fill(3);
    out_.Hex("008900000404FDFF0000000300");
    Placed(sphere, annotation.placement);
    out_.Hex("FF01000000007000000404FDFF000000030000247449");
    out_.Fill(16);
    IdentityMatrix();
    Children(annotation.leaders.size());
    for (const CgrLeaderRecord& leader : annotation.leaders) Leader(leader);
    out_.Fill(12);
    if (release_.HasBagEndPadding()) out_.Fill(3);
  }

  void Leader(const CgrLeaderRecord& leader) {
    // Signed, because the size below is negative.
    const auto n = static_cast<std::int64_t>(leader.points.size() / 2);
    const bool second = LeaderMarkerHasSecond(leader.markerType);
    out_.Hex("71FF");
    // The 12 bytes between 88 and 100 are the second position and size of the marker. Two points
    // with a plain marker give -16 - 88 = -104.
    out_.I32(static_cast<std::int32_t>(-8 * n - (second ? 100 : 88)));
    out_.Hex("00000404FDFF00000003008B4121C1A7BA91416EB146C1885898BF0000000002");
    out_.U8(0x81);
    out_.Fill(6);
    // The line is laid out as in PolyLine but for this count, which is compact here, so PolyLine
    // cannot be called for it.
    out_.Compact(static_cast<std::uint32_t>(n));
    out_.U8(leader.flag ? 1 : 0);
    Values(out_, leader.points);
    Trailer(out_, leader.colour);
    LeaderMarker(leader.marker, leader.markerType);
    Trailer(out_, leader.colour);
    out_.U8(0);
  }

  void Outline(const CgrOutline& outline) {
    out_.Hex("71FF90FFFFFF00002404F5FF0000000100000000000000F04100000000000000000000000002");
    PolyLine(nullptr, outline.flag, outline.points, "002404F5FF000000");
    // The tag is the same for every type, so here the type alone decides whether the second
    // position and size follow.
    Marker(kMarkerWithSecondPosition, outline.marker, outline.markerType,
           ArrowHasSecond(outline.markerType));
    out_.Hex("002404F5FF00000000");
  }

  void View(const CgrViewRecord& view) {
    out_.Hex("6200000404FDFF0000000300");
    Sphere(view.bounds);
    out_.Hex("00000000FFFF000000FF02000000008900000404FDFF0000000300");
    Placed(view.bounds, view.matrix);
    out_.Hex("FF01000000007000000404FDFF0000000300000000000000F041000000000000F0410000000000");
    // A frame brings two outlines here and a third in the bag below. With a box and a frame the
    // count is 3, with a frame alone 2.
    Children((view.box ? 1 : 0) + (view.frame ? 2 : 0));
    if (view.box) {
      out_.Hex("71FFA9FFFFFF00000404FDFF0000000200000000BF0000003F000000BF0000003F0000000001");
      out_.U8(0x84);
      out_.Fill(7);
      for (const int i : {2, 3, 0, 1}) out_.F32(view.boxValues[i]);
      out_.Hex("00040CFBFF00000000");
    }
    if (view.frame) {
      Outline(view.outlines[0]);
      Outline(view.outlines[1]);
    }
    Row3(out_, view.matrix[3]);
    if (release_.HasBagPadding()) out_.Fill(3);
    out_.Hex("008900000404FDFF0000000100");
    // The bag is placed by the view's second matrix, while the row written after it is again from
    // the first.
    Placed(view.bounds, view.second);
    out_.Hex("FF01000000007000000404FDFF0000000100000000000000204100000000000000000000000000");
    // The third outline is the bag's only child, and only with a frame.
    Children(view.frame ? 1 : 0);
    if (view.frame) Outline(view.outlines[2]);
    Row3(out_, view.matrix[3]);
    if (release_.HasBagEndPadding()) out_.Fill(3);
  }

  const CgrTolerancingData& data_;
  CgrRelease release_;
  CgrBytes out_;
};

// The first text of an annotation, as the XML may hold it.
std::string AnnotationText(const CgrAnnotationRecord& annotation) {
  for (const CgrAnnotationPrimitive& primitive : annotation.primitives) {
    if (primitive.type != CgrPrimitiveType::kText || !primitive.text) continue;
    // Keeps what stands before the first "#x&". Where there is none, find gives npos and the whole
    // text is kept.
    std::string text = primitive.text->substr(0, primitive.text->find("#x&"));
    for (char& c : text) {
      const auto byte = static_cast<unsigned char>(c);
      // Everything below 0x27 goes, which takes in the space, the double quote and the ampersand,
      // so the result can stand in an attribute without escapes. "A B/2" becomes "A_B_2". A
      // character of two bytes in UTF-8 becomes two underscores.
      if (byte < 0x27 || byte >= 0x80 || std::string_view("/;<=>").find(c) != std::string::npos)
        c = '_';
    }
    return text;
  }
  return {};
}

// Also closes the bracket that Name opens. "Flat" gives "Flat)", a text of exactly six bytes stays
// whole, and "Parallel" gives "Parall ...)".
std::string Label(const std::string& text, CgrRelease release) {
  if (text.empty()) return release.HasHexTolerancingXml() ? " )" : ")";
  if (text.size() <= kLongestLabel) return text + ")";
  return text.substr(0, kLongestLabel) + " ...)";
}

std::string Name(const CgrAnnotationRecord& annotation, int ordinal, CgrRelease release) {
  // The second annotation with the text "Flat" is named "Text.2 (Flat)".
  return fmt::format("Text.{} ({}", ordinal, Label(AnnotationText(annotation), release));
}

// The opening tag of the element closed at the end comes from TolerancingXml, as in the other two
// forms. Annotations and views are numbered from 1, in the order of their lists.
std::string FormOf4(const CgrTolerancingData& data, CgrRelease release) {
  std::string xml =
      R"(<AnnotationSet><A T = "S" V = "Annotation Set.1"/><A T = "S" V = "ISO"/><A T = "I" V = "0"/>)"
      R"(<A T = "I" V = "1"/><A T = "S" V = " "/></AnnotationSet><Annotation>)";
  for (std::size_t k = 0; k < data.annotations.size(); ++k) {
    const auto& annotation = data.annotations[k];
    const int i = static_cast<int>(k) + 1;
    xml += fmt::format(
        R"(<TPS><A T = "I" V = "1"/><A T = "D" V = "1e-005"/><A T = "S" V = "{}"/>)"
        R"(<A T = "I" V = "{}"/><A T = "I" V = "0"/><A T = "I" V = "0"/><A T = "I" V = "1"/>)"
        R"(<A T = "S" V = " "/><A T = "S" V = "{}"/><TId><A T = "I" V = "{}"/></TId><Gr/></TPS>)",
        Name(annotation, i, release), i, AnnotationText(annotation), annotation.view);
  }
  xml += "</Annotation><View>";
  for (std::size_t k = 0; k < data.views.size(); ++k) {
    const int j = static_cast<int>(k) + 1;
    const auto& m = data.views[k].matrix;
    xml += fmt::format(
        R"(<TPSView><A T = "I" V = "1"/><A T = "S" V = "Front View.{}"/><A T = "I" V = "{}"/>)"
        R"(<A T = "S" V = " "/><TPSId>)",
        j, j);
    // A view that no annotation names still gets one entry, with an empty value.
    bool any = false;
    for (std::size_t a = 0; a < data.annotations.size(); ++a)
      if (data.annotations[a].view == j) {
        xml += fmt::format(R"(<A T = "I" V = "{}"/>)", a + 1);
        any = true;
      }
    if (!any) xml += R"(<A T = "I" V = ""/>)";
    // Rows 0 and 1 of the matrix, then row 3. Row 2 is left out, as in each of the forms.
    xml += fmt::format(
        R"(</TPSId><Mt><A T = "S" V = "{};{};{};{};{};{}"/><A T = "S" V = "{};{};{}"/></Mt></TPSView>)",
        F(m[0][0]), F(m[0][1]), F(m[0][2]), F(m[1][0]), F(m[1][1]), F(m[1][2]), F(m[3][0]),
        F(m[3][1]), F(m[3][2]));
  }
  xml += R"(</View><TTRSRoot><TTRS><A T = "S" V = "User Surface.1"/><A T = "I" V = "1"/><GId>)"
         R"(<A T = "S" V = ";2;15;16;148;135"/></GId></TTRS></TTRSRoot><ReferenceFrame/>)"
         R"(<CaptureRoot/></TolerancingData>)";
  return xml;
}

std::string FormOf5(const CgrTolerancingData& data, CgrRelease release) {
  std::string xml =
      R"(<AnnotationSet><Na V="Annotation Set.1"/><Sd V="ISO"/><Ty V="0"/><St V="1"/>)"
      R"(<Ui V="22"/></AnnotationSet><Annotations>)";
  for (std::size_t k = 0; k < data.annotations.size(); ++k) {
    const auto& annotation = data.annotations[k];
    const int i = static_cast<int>(k) + 1;
    xml += fmt::format(
        R"(<TPS><Ty V="1"/><Va V="0"/><Na V="{}"/><In V="{}"/><De V="0"/><Re V="0"/><St V="1"/>)"
        R"(<Ui V="23"/><At V="{}"/><Tr V=" {};"/><Gr V=" "/></TPS>)",
        Name(annotation, i, release), i, AnnotationText(annotation), annotation.view);
  }
  xml += "</Annotations><ViewRoot>";
  for (std::size_t k = 0; k < data.views.size(); ++k) {
    const int j = static_cast<int>(k) + 1;
    const auto& m = data.views[k].matrix;
    xml += fmt::format(
        R"(<View><Ty V="1"/><Na V="Front View.{}"/><In V="{}"/><Ui V="24"/><Id V=" )", j, j);
    // Each number is followed by a semicolon: annotations 1 and 3 give " 1;3;", and a view without
    // any keeps just the space.
    for (std::size_t a = 0; a < data.annotations.size(); ++a)
      if (data.annotations[a].view == j) xml += fmt::format("{};", a + 1);
    xml += fmt::format(R"("/><Mt><Ma V="{};{};{};{};{};{}"/><Ma V="{};{};{}"/></Mt></View>)",
                       F(m[0][0]), F(m[0][1]), F(m[0][2]), F(m[1][0]), F(m[1][1]), F(m[1][2]),
                       F(m[3][0]), F(m[3][1]), F(m[3][2]));
  }
  xml += R"(</ViewRoot><TTRSRoot><TTRS><Na V="User Surface.1"/><In V="1"/><Ui V="21"/><Gd>)"
         R"(<Ge V=";2;16;15;115;135"/></Gd></TTRS></TTRSRoot><ReferenceFrame/><CaptureRoot/>)"
         R"(<CGRoot/></TolerancingData>)";
  return xml;
}

// Unlike the other two forms, this one carries the drawings, each as Base64 text. It needs a
// release with compressed tolerancing, for only then does Finish pad a block to the whole groups
// that Base64 asks for.
std::string FormOf7(const CgrTolerancingData& data, CgrRelease release) {
  std::string xml = R"(<AnnotationSet Standard="ISO"><TPSId Name="Annotation Set.1" Uuid="22"/>)"
                    R"(<TPSLoc Type="0" Id="" Status="1"/></AnnotationSet>)";
  xml += fmt::format(R"(<RootTPSs Size="{}">)", data.annotations.size());
  for (std::size_t k = 0; k < data.annotations.size(); ++k) {
    const auto& annotation = data.annotations[k];
    const int i = static_cast<int>(k) + 1;
    // The block is asked for by the place k, from 0, while the name has the number i, from 1. An
    // annotation whose view is not there throws from here.
    xml += fmt::format(
        R"(<TPS Val="0" Def="0" Ref="0" Att="{}"><TPSId Name="{}" Uuid="23"/>)"
        R"(<TPSLoc Type="1" Id="1" Status="1"/><TTRS>1 </TTRS><Grou/><Rep Type="3"><Buf>{})"
        R"(</Buf></Rep></TPS>)",
        AnnotationText(annotation), Name(annotation, i, release),
        Base64(AnnotationBlock(data, release, static_cast<int>(k))));
  }
  xml += fmt::format(R"(</RootTPSs><RootViews Size="{}">)", data.views.size());
  for (std::size_t k = 0; k < data.views.size(); ++k) {
    const int j = static_cast<int>(k) + 1;
    const auto& m = data.views[k].matrix;
    xml += fmt::format(
        R"(<TPSView><TPSId Name="Front View.{}" Uuid="24"/><TPSLoc Type="1" Id="1" Status=""/><TPSs>)",
        j);
    for (std::size_t a = 0; a < data.annotations.size(); ++a)
      if (data.annotations[a].view == j) xml += fmt::format("{} ", a + 1);
    // Row 3 comes first here, then rows 0 and 1, and spaces part the numbers instead of
    // semicolons.
    xml += fmt::format(R"(</TPSs><Math><Or>{} {} {} </Or><No>{} {} {}</No><Di>{} {} {}</Di></Math>)"
                       R"(<Rep Type="3"><Buf>{}</Buf></Rep></TPSView>)",
                       F(m[3][0]), F(m[3][1]), F(m[3][2]), F(m[0][0]), F(m[0][1]), F(m[0][2]),
                       F(m[1][0]), F(m[1][1]), F(m[1][2]),
                       Base64(ViewBlock(data, release, static_cast<int>(k))));
  }
  xml += R"(</RootViews><RootTTRSs Size="1"><TTRS><TPSId Name="User Surface.1" Uuid="21"/>)"
         R"(<TPSLoc Type="" Id="1" Status=""/><GeoP>0 2 15 16 148 10000 </GeoP></TTRS>)"
         R"(</RootTTRSs><RootRefs Size="0"/><RootCGs Size="0"/><RootCaps Size="0"/>)"
         R"(</Functional_Tolerancing_Annotation>)";
  return xml;
}

// One row for each stream that TolerancingStreams makes, matched by its place in the list alone.
struct EntryRow {
  std::uint32_t a, b, c;
  std::u16string_view name;
  bool later;
};

// The directory entries of the annotation storages, in the order they are written; a b of 0 is
// the size of the closing block.
std::span<const EntryRow> EntryRows(CgrRelease release) {
  // Six rows here and 21 in the plain list, as many as there are streams in each case. A stream
  // added to TolerancingStreams needs its row at the same place. Both arrays are static, so the
  // span returned stays valid.
  static constexpr EntryRow kCommon[] = {{1, 14, 1, u"Applicative Containers", false},
                                         {2, 14, 2, u"Applicative Containers", false},
                                         {2, 14, 2, u"MainDataStream", false},
                                         {1, 17, 1, u"V4V5_FDT", false},
                                         {2, 17, 2, u"V4V5_FDT", false},
                                         {2, 0, 2, u"MainDataStream", true}};
  static constexpr EntryRow kPlain[] = {{1, 14, 1, u"Applicative Containers", false},
                                        {2, 14, 2, u"Applicative Containers", false},
                                        {2, 14, 2, u"MainDataStream", false},
                                        {1, 17, 1, u"V4V5_FDT", false},
                                        {2, 17, 2, u"V4V5_FDT", false},
                                        {1, 19, 1, u"CATTPSTPSCont", false},
                                        {2, 17, 2, u"CATTPSTPSCont", false},
                                        {1, 21, 1, u"CATTPSViewCont", false},
                                        {2, 17, 2, u"CATTPSViewCont", false},
                                        {1, 23, 1, u"CATTPSModelCont", false},
                                        {2, 17, 2, u"CATTPSModelCont", false},
                                        {1, 25, 1, u"CATTPSTTRSCont", true},
                                        {2, 17, 2, u"CATTPSTTRSCont", true},
                                        {1, 27, 1, u"CATTPSTPS2DCont", true},
                                        {2, 17, 2, u"CATTPSTPS2DCont", true},
                                        {1, 29, 1, u"CATTPSCapCont", true},
                                        {2, 23, 2, u"CATTPSCapCont", true},
                                        {2, 19, 2, u"MainDataStream", true},
                                        {2, 21, 2, u"MainDataStream", true},
                                        {2, 27, 2, u"MainDataStream", true},
                                        {2, 0, 2, u"MainDataStream", true}};
  if (release.HasCompressedTolerancing()) return kCommon;
  return kPlain;
}

}  // namespace

std::string Base64(ByteView block) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Whole groups mean that the text never needs "=" at its end. An empty block passes and gives an
  // empty text.
  if (block.size() % 3 != 0) throw std::logic_error("a drawing is not padded to whole groups");
  std::string text;
  text.reserve(block.size() / 3 * 4);
  for (std::size_t i = 0; i < block.size(); i += 3) {
    const std::uint32_t group =
        std::uint32_t{block[i]} << 16 | std::uint32_t{block[i + 1]} << 8 | block[i + 2];
    // Each group of three bytes is read as 24 bits and gives four letters of six bits, highest
    // first: 4D 61 6E becomes "TWFu".
    for (const int shift : {18, 12, 6, 0}) text += kAlphabet[group >> shift & 63];
  }
  return text;
}

Bytes AnnotationBlock(const CgrTolerancingData& data, CgrRelease release,
                      std::optional<int> position) {
  return BlockWriter(data, release).Annotations(position);
}

Bytes ViewBlock(const CgrTolerancingData& data, CgrRelease release, std::optional<int> position) {
  return BlockWriter(data, release).Views(position);
}

std::string TolerancingXml(const CgrTolerancingData& data, CgrRelease release) {
  std::string xml = R"(<?xml version="1.0" encoding="utf-8" ?>)";
  xml += release.TolerancingRootTag();
  // The order of the tests matters: the hexadecimal releases are picked out first, and only the
  // rest are divided by whether they compress.
  xml += release.HasHexTolerancingXml()        ? FormOf4(data, release)
         : !release.HasCompressedTolerancing() ? FormOf5(data, release)
                                               : FormOf7(data, release);
  return xml;
}

Bytes TolerancingXmlRecord(const CgrTolerancingData& data, CgrRelease release) {
  const std::string xml = TolerancingXml(data, release);
  const auto size = static_cast<std::uint32_t>(xml.size());
  CgrBytes record;
  record.U8(0xFF);
  // The length is of the digits, not of the XML: 100 bytes give 200 digits and the two of the line
  // feed, 202.
  if (release.HasHexTolerancingXml()) {
    // Two hexadecimal digits a byte, and a line feed.
    record.U32(2 * size + 2);
    // Read as unsigned, so that a byte from 0x80 on gives two digits and no minus sign.
    for (const char c : xml) record.Text(fmt::format("{:02X}", static_cast<unsigned char>(c)));
    record.Text("0A");
  } else if (!release.HasCompressedTolerancing()) {
    record.U32(size);
    record.Hex(HexEncodeName(xml));
  } else {
    // Room for the worst case. compress then sets `packedSize` to what it used, and only that much
    // goes into the record, after the size of the plain XML and the packed size.
    uLongf packedSize = compressBound(size);
    Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(xml.data()), size) !=
        Z_OK)
      throw std::runtime_error("the tolerancing XML could not be compressed");
    record.U32(size);
    record.U8(0xFF);
    record.U32(static_cast<std::uint32_t>(packedSize));
    record.Raw(ByteView(packed).first(packedSize));
  }
  return record.Release();
}

std::size_t TolerancingDirectorySize(CgrRelease release) {
  constexpr std::size_t kEntryBytes = 188;
  std::size_t size = 0;
  // Names are in units of two bytes: "V4V5_FDT" adds 188 + 16 = 204. The six rows of the
  // compressed case come to 1304 bytes. This reads the same rows as TolerancingStreams, so the
  // size follows any change to them.
  for (const EntryRow& row : EntryRows(release)) size += kEntryBytes + 2 * row.name.size();
  return size;
}

// Makes the streams in the order of EntryRows, then joins each to its row. The ids that the
// directories name count up from `firstId`, and `closingSize` goes into the rows whose size is
// left at 0.
std::vector<TolerancingStream> TolerancingStreams(const CgrTolerancingData& data,
                                                  CgrRelease release, std::uint32_t firstId,
                                                  std::uint32_t closingSize) {
  const std::uint32_t id = firstId;
  const bool compressed = release.HasCompressedTolerancing();
  std::vector<Bytes> streams;
  streams.push_back(StorageDirectory(id, {{u"V4V5_FDT", id + 3, true},
                                          {u"MainDataStream", id + 2, false},
                                          {u"Applicative Containers", id + 1, false}}));
  streams.push_back(StreamHeader(release, 0));
  CgrBytes names;
  names.Hex("FF0100000008");
  names.Text("V4V5_FDT");
  streams.push_back(names.Release());
  if (compressed) {
    streams.push_back(StorageDirectory(
        id + 12, {{u"MainDataStream", id + 5, false}, {u"V4V5_FDT", id + 4, false}}));
  } else {
    // The flag is true for the children that get a directory of their own below. Without
    // compression a stream's id is `id` plus its place in the list, so a stream put in the middle
    // shifts every number after it.
    streams.push_back(StorageDirectory(id + 3, {{u"CATTPSCapCont", id + 15, true},
                                                {u"CATTPSTPS2DCont", id + 13, true},
                                                {u"CATTPSTTRSCont", id + 11, true},
                                                {u"CATTPSModelCont", id + 9, true},
                                                {u"CATTPSViewCont", id + 7, true},
                                                {u"CATTPSTPSCont", id + 5, true},
                                                {u"V4V5_FDT", id + 4, false}}));
  }
  CgrBytes format;
  format.U8(1);
  format.U32(release.Stamp());
  format.U32(release.TolerancingFormat());
  streams.push_back(format.Release());
  if (compressed) {
    streams.push_back(TolerancingXmlRecord(data, release));
  } else {
    // Each storage gives two streams, its directory and then a header, in the order of the two
    // rows that bear its name.
    const auto pair = [&](std::uint32_t storage, std::initializer_list<StorageChild> children) {
      streams.push_back(StorageDirectory(storage, children));
      streams.push_back(StreamHeader(release, 0));
    };
    pair(id + 5, {{u"MainDataStream", id + 18, false}, {u"CATTPSTPSCont", id + 6, false}});
    pair(id + 7, {{u"MainDataStream", id + 19, false}, {u"CATTPSViewCont", id + 8, false}});
    pair(id + 9, {{u"MainDataStream", id + 17, false}, {u"CATTPSModelCont", id + 10, false}});
    pair(id + 11, {{u"CATTPSTTRSCont", id + 12, false}});
    pair(id + 13, {{u"MainDataStream", id + 20, false}, {u"CATTPSTPS2DCont", id + 14, false}});
    pair(id + 15, {{u"MainDataStream", id + 20, false}, {u"CATTPSCapCont", id + 16, false}});
    // The last four streams are at places 17 to 20, which the directories above name: the XML
    // under CATTPSModelCont, the annotations under CATTPSTPSCont and the views under
    // CATTPSViewCont.
    streams.push_back(TolerancingXmlRecord(data, release));
    streams.push_back(AnnotationBlock(data, release, std::nullopt));
    streams.push_back(ViewBlock(data, release, std::nullopt));
    // A single zero byte, which CATTPSTPS2DCont and CATTPSCapCont both name as their stream.
    streams.push_back(Bytes{0});
  }
  const std::span<const EntryRow> rows = EntryRows(release);
  // Rows and streams are joined by place alone, so a difference in number would give streams the
  // wrong names. It can come only from a change to one list without the other, hence a logic
  // error.
  if (rows.size() != streams.size())
    throw std::logic_error("annotation streams and entries differ");
  std::vector<TolerancingStream> result;
  for (std::size_t i = 0; i < rows.size(); ++i)
    result.push_back({std::move(streams[i]), rows[i].a, rows[i].b == 0 ? closingSize : rows[i].b,
                      rows[i].c, rows[i].name, rows[i].later});
  return result;
}

}  // namespace quilmora::writer::cgr
