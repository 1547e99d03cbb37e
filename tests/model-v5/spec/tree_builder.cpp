// tree_builder.cpp: the encodings, written apart from the product's own writer.
#include "tree_builder.h"

#include <gtest/gtest.h>

#include "common/overloaded.h"

namespace quilmora::test {

// Encodes a list of objects as a specification stream and reads it back. TreeBuilder gathers the
// objects in a vector, where an object's id is its position plus one, and Write passes them to the
// nested Writer three times: for records, for links and for extensions. Each pass uses the same
// order. Writer nests length-prefixed frames by filling an inner writer first. Read parses the
// result with CC5SpecBlock and reports a reader's error as a test failure.
class TreeBuilder::Writer : public ByteWriter {
 public:
  using ByteWriter::ByteWriter;

  // Small values take one byte: 0 becomes 129 and 79 becomes 208. Others, negatives included, take
  // the marker 128 and four bytes, so 80 needs five in all. The value is cut to int, so it has to
  // fit 32 bits.
  void Int(std::int64_t value) {
    if (value >= 0 && value < 80) return U8(static_cast<std::uint8_t>(129 + value));
    U8(128);
    I32(static_cast<int>(value));
  }
  void String(std::string_view text) {
    U8(0);
    U32(static_cast<std::uint32_t>(text.size()));
    Text(text);
  }
  // Up to 22 bytes the size is folded into the marker, so 22 gives 252; from 23 on, marker 229 is
  // followed by a four-byte size.
  void Blob(ByteView bytes) {
    U8(static_cast<std::uint8_t>(bytes.size() < 23 ? 230 + bytes.size() : 229));
    if (bytes.size() >= 23) U32(static_cast<std::uint32_t>(bytes.size()));
    Raw(bytes);
  }
  template <class Content>
  void Frame(std::uint8_t kind, Content content) {
    Writer inner(Order());
    content(inner);
    Raw({0x7C, kind});
    // The length covers the frame's own head, two marker bytes and four of length: three bytes of
    // content give 9. It precedes the content, which is why that is built first.
    U32(static_cast<std::uint32_t>(inner.Size() + 6));
    Raw(inner.View());
  }
  void ListStart(std::size_t size) {
    Int(static_cast<int>(size));
    // An empty list is its zero count alone; the extra 0 follows only when there are items.
    if (size != 0) Int(0);
  }

  void Header(const Object& object, int id) {
    Raw({static_cast<std::uint8_t>(object.headerFlags), 8});
    String(object.name);
    String(object.name);
    // Takes no byte order, unlike the writer of a frame, so the bytes inside this blob stay the
    // same whichever order the stream has.
    ByteWriter stored;
    stored.I32(id);
    Blob(stored.View());
    U8(kNone);
    Blob(Bytes(16));
    for (const int value : {object.instance, 0, 0, 0, 0}) Int(value);

    ByteWriter type;
    type.Raw({17, 3});
    const v5::CatalogRow* listed = v5::FindCatalogRow(object.type.catalog);
    // A catalogue missing from the table still gets an identifier, a placeholder, so the blob
    // keeps its layout.
    type.Raw(listed != nullptr ? listed->identifier : v5::SpecUuid{1});
    type.Fill(7);
    type.I32(object.type.index);
    Blob(type.View());
    Int(0);
  }

  // Refs and std::monostate both end in the last branch and write kNone; the targets of Refs are
  // written by Links.
  void Scalar(const Value& value) {
    std::visit(
        Overloaded{[&](int number) { Int(number); }, [&](double number) { U8(230), F64(number); },
                   [&](const std::string& text) { String(text); },
                   [&](const std::vector<int>& numbers) {
                     ListStart(numbers.size());
                     for (const int number : numbers) Int(number);
                   },
                   [&](const Bytes& octets) { ListStart(octets.size()), Raw(octets); },
                   [&](const std::vector<double>& numbers) {
                     ListStart(numbers.size());
                     for (const double number : numbers) U8(230), F64(number);
                   },
                   [&](const std::vector<std::string>& texts) {
                     ListStart(texts.size());
                     for (const std::string& text : texts) String(text);
                   },
                   [&](const auto&) { U8(kNone); }},
        value);
  }

  static std::uint8_t TypeOf(const Value& value) {
    // Indexed by the alternative's position in Value, so the two must change together. A single
    // int and a list of them share 28; Record's 0x20 flag, set from index 4 up, tells them apart.
    constexpr std::uint8_t kTypes[] = {18, 28, 7, 18, 28, 10, 23, 7, 18};
    return kTypes[value.index()];
  }

  void Record(const Object& object, int id) {
    // A literal left at std::monostate counts as none.
    const bool literal = object.literal.index() != 0;
    U8(literal ? 2 : 0);
    Frame(6, [&](Writer& out) { out.Header(object, id); });
    Frame(7, [&](Writer& out) {
      for (const auto& [name, value] : object.attributes) {
        out.String(name);
        out.Int(0);
        out.Blob(Bytes{static_cast<std::uint8_t>(value.index() >= 4 ? 0x20 : 0), TypeOf(value)});
        out.U8(kNone);
        out.Scalar(value);
        out.U8(kNone);
      }
      out.U8(kNone);
    });
    if (literal) {
      for (const int value : {0, int{TypeOf(object.literal)}, 0}) Int(value);
      U8(kNone);
      Scalar(object.literal);
    }
    Fill(object.padding, 0x55);
  }

  // Repeats only the attributes that hold Refs, under the names Record gave them. A parent of 0
  // means none.
  void Links(const Object& object, int id) {
    U8(18);
    Int(id);
    Int(object.parent);
    Frame(10, [&](Writer& out) {
      for (const auto& [name, value] : object.attributes) {
        const Refs* refs = std::get_if<Refs>(&value);
        if (refs == nullptr) continue;
        out.String(name);
        out.ListStart(refs->size());
        for (const Ref ref : *refs) out.Int(ref.id), out.Int(0);
      }
      out.U8(kNone);
    });
  }

  // Nothing here names the object, so the count is written even when it is zero and the objects
  // must come in id order.
  void Extensions(const Object& object) {
    Int(static_cast<int>(object.properties.size()));
    for (const auto& [name, code, value] : object.properties) {
      String(name);
      Int(code);
      code == kBlobCode ? Blob(value) : Raw(value);
    }
  }

  static constexpr std::uint8_t kNone = 254;
  static constexpr int kBlobCode = 13;
};

// The order of these calls fixes the ids: manager 1, part 2, body 3, as kPart and kPartBody
// expect.
TreeBuilder::TreeBuilder(ByteOrder order) : order_(order) {
  objects_.push_back({{}, "catalogManager", 0, 0});
  objects_.push_back({v5::spec_type::kMechanicalPart, "Part1", 0, 0});
  Set(kPart, "MainTool", Refs{Add(v5::spec_type::kMechanicalTool, "MechanicalTool", kPart)});
}

TreeBuilder::Ref TreeBuilder::Add(v5::SpecType type, std::string name, Ref parent, int instance) {
  objects_.push_back({type, std::move(name), parent.id, instance});
  // Taken after the push, so the size is the new id. A parent id of 0 makes At throw, with the
  // object already in the list.
  const Ref added{static_cast<int>(objects_.size())};
  Append(parent, "_FtrList", added);
  return added;
}

TreeBuilder::Ref TreeBuilder::AddLiteral(v5::SpecType type, std::string name, Ref parent,
                                         Value value, int instance) {
  const Ref added = Add(type, std::move(name), parent, instance);
  At(added).literal = std::move(value);
  return added;
}

void TreeBuilder::Set(Ref object, std::string attribute, Value value) {
  At(object).attributes.emplace_back(std::move(attribute), std::move(value));
}

void TreeBuilder::Append(Ref object, std::string attribute, Ref item) {
  for (auto& [name, value] : At(object).attributes)
    if (name == attribute) return std::get<Refs>(value).push_back(item);
  Set(object, std::move(attribute), Refs{item});
}

void TreeBuilder::Extend(Ref object, std::string property, Bytes data) {
  ExtendCoded(object, std::move(property), Writer::kBlobCode, std::move(data));
}

void TreeBuilder::ExtendCoded(Ref object, std::string property, int code, Bytes value) {
  At(object).properties.push_back({std::move(property), code, std::move(value)});
}

Bytes TreeBuilder::Write() const {
  const auto forEach = [this](auto write) {
    for (std::size_t i = 0; i < objects_.size(); ++i) write(objects_[i], static_cast<int>(i + 1));
  };
  Writer body(order_);
  body.Frame(3, [](Writer& out) { out.U8(Writer::kNone); });
  body.Int(static_cast<int>(objects_.size()));
  body.Frame(4, [&](Writer& section) {
    forEach([&](const Object& object, int id) {
      section.Frame(5, [&](Writer& out) { out.Record(object, id); });
    });
    section.U8(222);
  });
  body.Frame(8, [&](Writer& section) {
    forEach([&](const Object& object, int id) {
      section.Frame(9, [&](Writer& out) { out.Links(object, id); });
    });
  });
  body.Frame(11, [&](Writer& out) {
    forEach([&](const Object& object, int) { out.Extensions(object); });
  });

  Writer out(order_);
  out.Text("OSMX");
  out.Int(31);
  out.Int(order_ == ByteOrder::kLittle ? 1 : 0);
  out.String("options");
  out.String("V5R19SP0");
  out.Blob({});
  // The position just after the body, where the closing frame starts: 32 bytes of head, 4 for this
  // field and a body of 200 give 236.
  out.U32(static_cast<std::uint32_t>(out.Size() + 4 + body.Size()));
  out.Raw(body.View());
  out.Frame(2, [](Writer& names) { names.Int(0); });
  return out.Release();
}

std::unique_ptr<v5::CC5SpecBlock> TreeBuilder::Read() const {
  auto block = std::make_unique<v5::CC5SpecBlock>(Write(), v5::SpecContainer::kPart);
  // Not fatal, so the block is returned even when the check fails.
  EXPECT_EQ(block->GetError(), "");
  return block;
}

}  // namespace quilmora::test
