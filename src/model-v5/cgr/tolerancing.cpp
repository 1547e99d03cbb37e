// tolerancing.cpp: finds the tolerancing containers of a .cgr document, parses their XML and
// reads the drawing of each annotation and view.
//
// V5R14 to V5R16 keep the drawings in two binary lists beside the XML; V5R17 to V5R19 compress
// the XML and put each drawing inside it as text.
#include "model-v5/cgr/tolerancing.h"

#include <zlib.h>

#include <charconv>
#include <set>

#include "common/xml.h"
#include "model-v5/cgr/annotation_scene.h"
#include "model-v5/cgr/cgr_traits.h"
#include "model-v5/container/directory.h"
#include "model-v5/streams/cgr_stream.h"

namespace quilmora::v5 {
namespace {

// Turns the tolerancing containers of a .cgr file into one annotation set, or into an error text.
// ReadCgrTolerancing is the way in: it builds a TolerancingReader, which finds streams by name
// through ContainerTree and takes one of two paths by release. One path reads the binary lists
// first and then lays the XML over them by position; the other inflates the XML and builds each
// annotation and view from its element. Both number annotations by their place in the set, so
// compaction comes last. Damage found on the way is thrown as Failure or FormatError, and both are
// caught in ReadCgrTolerancing.
constexpr std::string_view kSceneMagic = "V5SceneGraph";
constexpr std::string_view kStreamName = "MainDataStream";
// No zlib stream inflates by more than this; a larger stated length is damage.
constexpr std::size_t kMaxInflation = 1032;
constexpr std::size_t kMaxTreeDepth = 32;
// Below this the stated length of the XML of V5R15 and V5R16 gives no text.
constexpr std::int64_t kLeastLongText = 256;
// What the length of the XML of V5R15 counts beyond the text.
constexpr std::int64_t kRelease15LengthExcess = 4;

// Carries the reason up to ReadCgrTolerancing, which copies it to CgrTolerancing::error. It does
// not derive from std::exception, so a handler for that type would not catch it.
struct Failure {
  std::string why;
};

// The container tree: storages list their children by directory row.
class ContainerTree {
 public:
  // Keeps a view of the file, not a copy, and reads streams from it on demand: the file's bytes
  // must outlive the tree.
  explicit ContainerTree(ByteView file) : file_(file) {
    // Only negative statuses are failures. kSceneGraph is 2, so a directory with that status is
    // accepted.
    if (C5FileReadDirectory(file, directory_) < 0) throw Failure{"the directory is damaged"};
  }

  // Looks at row names alone, without walking the tree, and accepts a name that merely contains
  // one of these. A true result therefore does not promise that FindContainerStream will find
  // anything.
  bool HasTolerancingContainers() const {
    constexpr std::string_view kNames[] = {"CATTPSCont", "CATTPSViewCont", "CATTPSTTRSCont",
                                           "V4V5_FDT"};
    // Counts down to row 1 and leaves out row 0, where the tree search starts. With no rows the
    // test fails before any row is touched.
    for (std::size_t row = directory_.rows.size(); row-- > 1;)
      for (const std::string_view name : kNames)
        if (directory_.rows[row].name.find(name) != std::string::npos) return true;
    return false;
  }

  // The stream `stream` of the first storage named `container`; a later storage of that name
  // that also holds it wins among siblings.
  std::optional<Bytes> FindContainerStream(std::string_view container,
                                           std::string_view stream) const {
    // Each search starts with a fresh set; rows left over from an earlier search would hide parts
    // of the tree.
    std::set<std::size_t> visited;
    const std::optional<std::size_t> row = Find(0, container, stream, visited);
    if (!row) return std::nullopt;
    return Read(*row);
  }

 private:
  struct Child {
    std::string name;
    std::size_t row;
    bool storage;
  };

  // The stream of a storage row is itself a table of its children. A row that cannot be read, or
  // whose table ends early, counts as having no children, so damage in one branch does not stop
  // the search in the others.
  std::vector<Child> Children(std::size_t row) const {
    std::vector<Child> children;
    const std::optional<Bytes> bytes = Read(row);
    if (!bytes) return children;
    try {
      constexpr std::size_t kEntryHeadSize = 14;
      constexpr std::uint16_t kStorage = 1;
      constexpr std::uint32_t kFirstRowNumber = 2;
      ByteCursor in(*bytes, ByteOrder::kBig);
      in.Skip(8);
      // An entry takes at least 14 bytes: 4 skipped, 4 for the row number, 2 for the kind and 4
      // for the length of the name.
      const std::size_t count = in.Count(kEntryHeadSize);
      for (std::size_t i = 0; i < count; ++i) {
        in.Skip(4);
        const std::uint32_t number = in.U32();
        const bool storage = in.U16() == kStorage;
        std::string name = C5Utf16ToNarrow(in.Raw(in.U32()));
        // Row numbers start at 2, so number 5 means directory row 3. Numbers 0 and 1 stand for no
        // row and would wrap around in the subtraction.
        if (number >= kFirstRowNumber)
          children.push_back({std::move(name), number - kFirstRowNumber, storage});
      }
    } catch (const FormatError&) {
      // Drops the entries read before the damage too, so callers see a whole table or none.
      children.clear();
    }
    return children;
  }

  std::optional<std::size_t> Find(std::size_t row, std::string_view container,
                                  std::string_view stream, std::set<std::size_t>& visited) const {
    // A damaged file can list a storage beneath itself; refusing a row already entered ends such a
    // loop.
    if (!visited.insert(row).second || visited.size() > directory_.rows.size()) return std::nullopt;
    std::optional<std::size_t> found;
    for (const Child& child : Children(row)) {
      if (!child.storage) continue;
      // A storage of the right name is searched only for the stream, not for storages further
      // down. If it lacks the stream, an earlier find stays; if it has it, it replaces that find,
      // even one made deeper in the tree.
      if (child.name == container) {
        for (const Child& inner : Children(child.row))
          if (inner.name == stream) {
            found = inner.row;
            break;
          }
      } else if (!found && depth_++ < kMaxTreeDepth) {
        found = Find(child.row, container, stream, visited);
        --depth_;
      }
    }
    return found;
  }

  // Child tables name rows freely, so the row is checked here. A stream with an overrunning extent
  // is still accepted; only one that reaches outside the file is refused.
  std::optional<Bytes> Read(std::size_t row) const {
    Bytes data;
    if (row >= directory_.rows.size() ||
        !IsUsable(C5FileReadStream(file_, directory_.rows[row], data)))
      return std::nullopt;
    return data;
  }

  ByteView file_;
  C5FileDirectory directory_;
  mutable std::size_t depth_ = 0;
};

// The i-th child element of that name, or null.
const XmlElement* Child(const XmlElement* parent, const char* name, int index = 0) {
  return parent != nullptr ? parent->Child(name, index) : nullptr;
}

std::vector<const XmlElement*> Children(const XmlElement* parent, const char* name) {
  return parent != nullptr ? parent->Children(name) : std::vector<const XmlElement*>{};
}

const char* Attribute(const XmlElement* element, const char* name) {
  return element != nullptr ? element->Attribute(name) : nullptr;
}

// A missing attribute and an empty one both give an empty text; call Attribute where the
// difference matters.
std::string AttributeText(const XmlElement* element, const char* name) {
  const char* value = Attribute(element, name);
  return value != nullptr ? value : "";
}

// The leading decimal integer, after blanks; 0 when there is none.
int Integer(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  int value = 0;
  // from_chars leaves the value alone when it fails, so a text without digits and a number too
  // large for int both give 0. What follows the digits is ignored.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Numbers counted from 1, between separators; those that name no annotation are dropped.
std::vector<int> Positions(std::string_view text, char separator, std::size_t annotationCount) {
  // Results count from 0 and keep their order and any duplicates. With 5 annotations, "3;1;9"
  // gives 2 and 0: the 9 is beyond the last annotation.
  std::vector<int> positions;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(separator), text.size());
    std::string_view piece = text.substr(0, end);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    int number = 0;
    const auto [rest, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (error == std::errc() && number >= 1 && static_cast<std::size_t>(number) <= annotationCount)
      positions.push_back(number - 1);
    // The last piece has no separator after it, so the step past one is held to what is left of
    // the text.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return positions;
}

class Xml {
 public:
  Xml(std::string_view text, const char* rootName) {
    std::optional<XmlElement> document = ParseXml(text);
    if (!document) throw Failure{"the tolerancing XML cannot be parsed"};
    document_ = std::move(*document);
    // Taken from the member after the move, not from the local document, which is gone when the
    // constructor returns. Elements reached through Root() belong to document_ and must not be
    // used after this Xml is destroyed.
    root_ = document_.FirstChild();
    if (root_ == nullptr || root_->Name() != rootName)
      throw Failure{std::string("the tolerancing XML has no element \"") + rootName + "\""};
  }
  const XmlElement* Root() const { return root_; }

 private:
  XmlElement document_;
  const XmlElement* root_ = nullptr;
};

// Reads the text's length, the packed length and then the packed bytes, and leaves the cursor just
// behind them, where ReadCompressed looks for a second text.
std::string Inflate(ByteCursor& in) {
  const std::int32_t textSize = ReadCompactInt(in);
  const std::int32_t packedSize = ReadCompactInt(in);
  const std::size_t packed = in.CheckCount(packedSize);
  // Checked before the text is allocated, so that a few damaged bytes cannot demand gigabytes: 100
  // packed bytes may state at most 103264.
  if (textSize < 0 || static_cast<std::size_t>(textSize) > packed * kMaxInflation + 64)
    throw Failure{"the tolerancing XML states an impossible length"};
  std::string text(static_cast<std::size_t>(textSize), '\0');
  uLongf size = static_cast<uLongf>(text.size());
  const ByteView source = in.Raw(packed);
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size, source.data(),
                 static_cast<uLong>(source.size())) != Z_OK)
    throw Failure{"the tolerancing XML does not inflate"};
  // uncompress sets size to the length it really wrote. A text shorter than stated is cut to that
  // length; a longer one has already failed above.
  text.resize(size);
  return text;
}

class TolerancingReader {
 public:
  TolerancingReader(ByteView file, int release, ByteOrder order)
      : tree_(file), release_(release), order_(order), scene_(release) {}

  bool HasContainers() const { return tree_.HasTolerancingContainers(); }

  CC5CGRAnnotationSet Read() {
    CC5CGRAnnotationSet set;
    if (CgrTolerancingFor(release_).isCompressed) {
      ReadCompressed(set);
    } else {
      // The lists must be read before the XML: ReadPlainXml only fills in items that already
      // exist, and would find none to name.
      set.annotations = ReadList<CC5CGRAnnotation>("CATTPSTPSCont");
      set.views = ReadList<CC5CGRViewPlane>("CATTPSViewCont");
      ReadPlainXml(set);
    }
    // The views hold positions counted over the full list of annotations, so this must wait until
    // annotations and views are complete.
    set.CompactAnnotations();
    return set;
  }

 private:
  Bytes Stream(std::string_view container) const {
    std::optional<Bytes> bytes = tree_.FindContainerStream(container, kStreamName);
    if (!bytes) throw Failure{"the document has no stream \"" + std::string(container) + "\""};
    return std::move(*bytes);
  }

  template <class Item>
  std::vector<std::unique_ptr<Item>> ReadList(std::string_view container) {
    const Bytes bytes = Stream(container);
    ByteCursor in(bytes, order_);
    constexpr std::size_t kLeastItemSize = 1;
    // The count comes from the file, so it is checked at one byte an item before the vector is
    // sized by it.
    std::vector<std::unique_ptr<Item>> items(in.CheckCount(ReadCompactInt(in), kLeastItemSize));
    for (auto& item : items) {
      item = std::make_unique<Item>();
      item->root = scene_.ReadItem(in);
    }
    return items;
  }

  // The XML of V5R14 to V5R16, whose items match the binary lists one for one.
  std::string PlainXmlText() const {
    const Bytes block = Stream("CATTPSModelCont");
    if (block.empty()) throw Failure{"the tolerancing XML is empty"};
    ByteCursor in(block, order_);
    const bool longForm = in.U8() == 255;
    // A first byte of 255 announces a 32-bit length in the next four bytes; any other value is the
    // length itself. The first byte must already be consumed here for I32 to start at the right
    // place.
    const std::int64_t stated = longForm ? in.I32() : block[0];
    std::string text;
    if (CgrTolerancingFor(release_).isFirstLayout) {
      // Two hexadecimal digits a byte; the stated length counts digits.
      const std::size_t start = longForm ? 5 : 1;
      // Takes the smaller of the stated length and what the block holds. A negative length gives
      // no pairs, and the inner minimum keeps a block shorter than its head from wrapping around.
      // A stated 6 gives 3 bytes of text; the digits 3 and C give '<'.
      const std::size_t pairs =
          std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(stated, 0) / 2),
                                (block.size() - std::min(start, block.size())) / 2);
      const auto digit = [](std::uint8_t c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return c;
      };
      for (std::size_t i = 0; i < pairs; ++i)
        text +=
            static_cast<char>(digit(block[start + 2 * i]) << 4 | digit(block[start + 2 * i + 1]));
    } else if (longForm && stated >= kLeastLongText) {
      // Where the excess applies, a stated 1004 means 1000 bytes of text.
      const std::int64_t size =
          stated - (CgrLayoutFor(release_).hasLongXmlLength ? kRelease15LengthExcess : 0);
      text = std::string(in.Text(in.CheckCount(size)));
    }
    return text;
  }

  void ReadPlainXml(CC5CGRAnnotationSet& set) {
    const bool first = CgrTolerancingFor(release_).isFirstLayout;
    const Xml xml(PlainXmlText(), "TolerancingData");
    const XmlElement* root = xml.Root();
    set.name = AttributeText(Child(Child(root, "AnnotationSet"), "Na"), "V");

    const auto tps = Children(Child(root, first ? "Annotation" : "Annotations"), "TPS");
    // The j-th element describes the j-th item of the binary list. If the counts differ, surplus
    // elements are ignored and surplus items keep their defaults.
    for (std::size_t j = 0; j < std::min(tps.size(), set.annotations.size()); ++j) {
      CC5CGRAnnotation& annotation = *set.annotations[j];
      // The first layout tells its values apart only by place: among the A elements the first is
      // the kind and the third the name. Later layouts name the elements. The kind is stored as
      // written, without CgrKindOfType.
      annotation.kind =
          Integer(AttributeText(first ? Child(tps[j], "A") : Child(tps[j], "Ty"), "V"));
      annotation.name = AttributeText(first ? Child(tps[j], "A", 2) : Child(tps[j], "Na"), "V");
    }
    const std::size_t count = set.annotations.size();
    const auto views =
        Children(Child(root, first ? "View" : "ViewRoot"), first ? "TPSView" : "View");
    for (std::size_t j = 0; j < std::min(views.size(), set.views.size()); ++j) {
      CC5CGRViewPlane& view = *set.views[j];
      view.name = AttributeText(first ? Child(views[j], "A", 1) : Child(views[j], "Na"), "V");
      // The first layout spreads the numbers over several A elements, each with one or more
      // numbers between blanks, so they are appended; later layouts hold one list with semicolons.
      if (first) {
        for (const XmlElement* number : Children(Child(views[j], "TPSId"), "A"))
          for (const int position : Positions(AttributeText(number, "V"), ' ', count))
            view.annotations.push_back(position);
      } else {
        view.annotations = Positions(AttributeText(Child(views[j], "Id"), "V"), ';', count);
      }
    }
  }

  // The XML of V5R17 to V5R19, which holds the drawings too.
  void ReadCompressed(CC5CGRAnnotationSet& set) {
    const Bytes bytes = Stream("V4V5_FDT");
    ByteCursor in(bytes, order_);
    std::string text = Inflate(in);
    auto xml = std::make_unique<Xml>(text, "Functional_Tolerancing_Annotation");
    const char* version = Attribute(xml->Root(), "Version");
    // A second text must leave a byte between the two.
    if (version != nullptr && MayHaveSecondTolerancingText(Integer(version)) &&
        in.Remaining() > 1) {
      // The second text replaces the first completely. The version points into the first document
      // and must not be used once xml is reassigned.
      in.Skip(1);
      text = Inflate(in);
      xml = std::make_unique<Xml>(text, "Functional_Tolerancing_Annotation");
    }
    const XmlElement* root = xml->Root();
    if (const char* name = Attribute(Child(Child(root, "AnnotationSet"), "TPSId"), "Name"))
      set.name = name;

    const auto tps = Children(Child(root, "RootTPSs"), "TPS");
    // Each element adds exactly one annotation, in order, so tps.size() below is a valid bound for
    // the numbers in the views. A drawing that cannot be read throws and gives up the whole set.
    for (const XmlElement* element : tps) {
      auto annotation = std::make_unique<CC5CGRAnnotation>();
      annotation->name = AttributeText(Child(element, "TPSId"), "Name");
      annotation->kind = CgrKindOfType(Integer(AttributeText(Child(element, "TPSLoc"), "Type")));
      annotation->root = ReadDrawing(element);
      set.annotations.push_back(std::move(annotation));
    }
    for (const XmlElement* element : Children(Child(root, "RootViews"), "TPSView")) {
      auto view = std::make_unique<CC5CGRViewPlane>();
      view->name = AttributeText(Child(element, "TPSId"), "Name");
      const XmlElement* members = Child(element, "TPSs");
      const char* numbers = members != nullptr ? members->Text() : nullptr;
      view->annotations = Positions(numbers != nullptr ? numbers : "", ' ', tps.size());
      view->root = ReadDrawing(element);
      set.views.push_back(std::move(view));
    }
  }

  std::unique_ptr<CC5CGRReps> ReadDrawing(const XmlElement* element) {
    const XmlElement* buffer = Child(Child(element, "Rep"), "Buf");
    const char* code = buffer != nullptr ? buffer->Text() : nullptr;
    const Bytes block = DecodeText64(code != nullptr ? code : "");
    if (block.empty()) throw Failure{"a drawing of the tolerancing XML is missing or damaged"};
    ByteCursor in(block, order_);
    if (!in.StartsWith(kSceneMagic)) throw Failure{"a drawing does not start as a scene graph"};
    in.Skip(kSceneMagic.size());
    // The drawing states its own byte order, which may differ from the document's. It must be set
    // before the version is read.
    in.SetOrder(in.U8() == 0 ? ByteOrder::kBig : ByteOrder::kLittle);
    // The release is the hundreds and thousands of the version: 1101750 / 100 is 11017, and its
    // last two digits give 17.
    if (ReadCompactInt(in) / 100 % 100 != release_)
      throw Failure{"a drawing is of another release than the document"};
    return scene_.ReadItem(in);
  }

  ContainerTree tree_;
  int release_;
  ByteOrder order_;
  CgrAnnotationSceneReader scene_;
};

}  // namespace

// Several types share a kind, such as 10 and 26, which both give 8, so a kind cannot be turned
// back into its type. Types not listed give 0.
int CgrKindOfType(int type) {
  constexpr std::pair<int, int> kKinds[] = {
      {1, 1},   {2, 2},   {4, 3},   {5, 4},   {6, 24},  {7, 5},   {8, 6},
      {9, 7},   {10, 8},  {11, 9},  {12, 10}, {16, 11}, {17, 12}, {18, 13},
      {19, 14}, {20, 15}, {21, 16}, {22, 17}, {23, 18}, {24, 19}, {25, 20},
      {26, 8},  {27, 9},  {29, 21}, {31, 22}, {34, 23}, {35, 24}, {36, 25}};
  const auto* found = std::ranges::find(kKinds, type, &std::pair<int, int>::first);
  return found != std::end(kKinds) ? found->second : 0;
}

// Unlike common Base64, a short group stands at the front and there is no padding: '=', blanks and
// line breaks all make the result empty. An empty text still gives the closing zero byte, so only
// a rejected text gives no bytes at all.
Bytes DecodeText64(std::string_view text) {
  const auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == ':') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<int> values;
  values.reserve(text.size());
  for (const char c : text) {
    const int v = value(c);
    if (v < 0) return {};
    values.push_back(v);
  }
  const std::size_t rest = values.size() % 4;
  if (rest == 1) return {};
  Bytes bytes;
  bytes.reserve(values.size() / 4 * 3 + 3);
  const auto byte = [&bytes](int v) { bytes.push_back(static_cast<std::uint8_t>(v & 255)); };
  // A partial group comes first.
  if (rest == 2) {
    // Two characters carry 12 bits for one byte, and the top four are dropped: "BB" has the values
    // 1 and 1 and gives 65.
    byte(values[0] % 4 * 64 + values[1]);
  } else if (rest == 3) {
    // Three characters carry 18 bits for two bytes, and the top two are dropped: "BCD" gives 16
    // and 131.
    byte(values[0] % 16 * 16 + values[1] / 4);
    byte(values[1] % 4 * 64 + values[2]);
  }
  for (std::size_t i = rest; i + 4 <= values.size(); i += 4) {
    const int p = values[i], q = values[i + 1], t = values[i + 2], w = values[i + 3];
    // Four values of six bits make three bytes: "TWFu" has 19, 22, 5 and 46 and gives 77, 97 and
    // 110.
    byte(p * 4 + q / 16);
    byte(q % 16 * 16 + t / 4);
    byte(t % 4 * 64 + w);
  }
  bytes.push_back(0);
  return bytes;
}

// A release without tolerancing, or a document without its containers, gives neither a set nor an
// error; an error means that reading was tried and failed.
CgrTolerancing ReadCgrTolerancing(ByteView file, int release, ByteOrder order) {
  CgrTolerancing result;
  if (!CgrTolerancingFor(release).hasTolerancing) return result;
  try {
    // Built inside the try because the constructor reads the directory and throws when it is
    // damaged.
    TolerancingReader reader(file, release, order);
    if (!reader.HasContainers()) return result;
    // The set is stored only after Read returns, so a failure halfway leaves it null and no
    // partial set gets out.
    result.set = std::make_unique<CC5CGRAnnotationSet>(reader.Read());
  } catch (const Failure& failure) {
    result.error = failure.why;
  } catch (const FormatError& error) {
    result.error = std::string("the tolerancing annotations end early (") + error.what() + ")";
  }
  return result;
}

}  // namespace quilmora::v5
