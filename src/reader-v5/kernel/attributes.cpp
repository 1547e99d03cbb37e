// attributes.cpp: defines our attributes on first use, and writes them.
#include "reader-v5/kernel/attributes.h"

#include <algorithm>
#include <cctype>

#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

// A name carries this prefix at most once, at its front, with the tokens after it parted by '|'.
// WithHiddenTag relies on that when it cuts the prefix off to put a token in.
constexpr std::string_view kTagPrefix = "QNR:";
constexpr std::string_view kHiddenToken = "V0";

// A definition already known by this name is used as it stands. Its owners and fields are not
// compared with those asked for, so a changed field list needs a new name.
PK_ATTDEF_t FindOrDefine(const char* name, std::initializer_list<PK_CLASS_t> owners,
                         std::initializer_list<PK_ATTRIB_field_t> fields) {
  if (const PK_ATTDEF_t found = Ask(PK_ATTDEF_find, name)) return found;
  const PK_ATTDEF_sf_t form{name,           PK_ATTRIB_class_single, CountOf(owners),
                            owners.begin(), CountOf(fields),        fields.begin()};
  return Ask(PK_ATTDEF_create, &form);
}

PK_ATTRIB_t ExistingAttribute(PK_ENTITY_t entity, PK_ATTDEF_t definition) {
  const std::vector<PK_ATTRIB_t> existing = AskList(PK_ENTITY_ask_attribs, entity, definition);
  return existing.empty() ? PK_ENTITY_null : existing.front();
}

PK_ATTRIB_t AttributeOf(PK_ENTITY_t entity, PK_ATTDEF_t definition) {
  // Without a definition there is nothing to look up or create, so the caller gets the null tag.
  if (!definition) return PK_ENTITY_null;
  const PK_ATTRIB_t existing = ExistingAttribute(entity, definition);
  // Creating only where none exists is what lets a second write replace the first value instead of
  // adding another attribute.
  return existing ? existing : Ask(PK_ATTRIB_create_empty, entity, definition);
}

// The position in the list is the field number: {layer, shown} puts the layer in field 0 and the
// flag in field 1.
void SetInts(PK_ATTRIB_t attribute, std::initializer_list<int> onePerField) {
  int field = 0;
  for (const int value : onePerField) PK_ATTRIB_set_ints(attribute, field++, 1, &value);
}

std::string NameText(PK_ENTITY_t entity) {
  const PK_ATTRIB_t name = ExistingAttribute(entity, Ask(PK_ATTDEF_find, PK_ATTDEF_name));
  char* text = name ? Ask<char*>(PK_ATTRIB_ask_string, name, 0) : nullptr;
  // The kernel allocates the text. The returned string copies it before this release runs; an
  // entity without a name gives an empty string.
  const ScopeExit release([text] { PK_MEMORY_free(text); });
  return text ? text : "";
}

// Adds the hidden token to a name, keeping its transparency and the name proper.
std::string WithHiddenTag(const std::string& name) {
  // "QNR:T40" becomes "QNR:V0|T40" and "Bolt" becomes "QNR:V0Bolt". A name that already starts
  // with "QNR:V0" is returned unchanged, so tagging twice does no harm.
  const std::string hidden = AppearanceTag(true, 0);
  if (name.starts_with(hidden)) return name;
  return name.starts_with(kTagPrefix) ? hidden + "|" + name.substr(kTagPrefix.size())
                                      : hidden + name;
}

}  // namespace

void SetNameAttribute(PK_ENTITY_t entity, std::string_view name) {
  // "A-1 b" becomes "A_1 b". The colon of an appearance tag would be replaced too, so tagged names
  // must go through SetNameText.
  std::string text(name);
  // Bytes beyond ASCII are the letters of other alphabets.
  std::ranges::replace_if(
      text, [](unsigned char c) { return c < 0x80 && c != ' ' && !std::isalnum(c); }, '_');
  SetNameText(entity, text);
}

void SetNameText(PK_ENTITY_t entity, const std::string& text) {
  PK_ATTRIB_set_string(AttributeOf(entity, Ask(PK_ATTDEF_find, PK_ATTDEF_name)), 0, text.c_str());
}

void SetColourAttribute(PK_ENTITY_t entity, Rgb colour) {
  // The kernel takes fractions: a channel of 51 is written as 0.2.
  const double values[] = {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0};
  const auto write = [&](PK_ENTITY_t owner, PK_ATTDEF_t definition) {
    PK_ATTRIB_set_doubles(AttributeOf(owner, definition), 0, 3, values);
  };
  const PK_ATTDEF_t standard = Ask(PK_ATTDEF_find, PK_ATTDEF_colour);
  const bool isBody = Ask(PK_ENTITY_ask_class, entity) == PK_CLASS_body;
  // The class is tested first because only a body can be asked for its body type.
  if (isBody && TypeOf(entity) == PK_BODY_type_wire) {
    for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, entity)) write(edge, standard);
    return;
  }
  write(entity, standard);
  // A body carries its colour a second time, under our own definition, whose one real field holds
  // all three numbers.
  if (isBody) write(entity, FindOrDefine("AMBRISK_BODY", {PK_CLASS_body}, {PK_ATTRIB_field_real}));
}

void SetLayerAttribute(PK_ENTITY_t entity, int layer, bool shown) {
  const PK_ATTDEF_t definition = FindOrDefine("VIVA_LAYER", {PK_CLASS_face, PK_CLASS_body},
                                              {PK_ATTRIB_field_integer, PK_ATTRIB_field_integer});
  SetInts(AttributeOf(entity, definition), {layer, shown});
}

void MarkOriginatedFromSolid(PK_BODY_t body) {
  const PK_ATTDEF_t definition =
      FindOrDefine("AMBRISK_ORIGINATED_FROM_SOLID", {PK_CLASS_body}, {PK_ATTRIB_field_integer});
  SetInts(AttributeOf(body, definition), {1});
}

void MarkMultiBodyPart(PK_ASSEMBLY_t assembly) {
  // The attribute stays empty, as its presence is the mark. Marking again finds the existing one.
  AttributeOf(assembly, FindOrDefine("MULTI_BODY_ID_2001", {PK_CLASS_assembly},
                                     {PK_ATTRIB_field_pointer, PK_ATTRIB_field_integer}));
}

// Hidden with 40 gives "QNR:V0|T40", shown with 40 gives "QNR:T40", and hidden with 0 gives
// "QNR:V0". A transparency of zero or less adds no token.
std::string AppearanceTag(bool hidden, int transparency) {
  std::string tokens(hidden ? kHiddenToken : "");
  if (transparency > 0) tokens += (hidden ? "|T" : "T") + std::to_string(transparency);
  return tokens.empty() ? tokens : std::string(kTagPrefix) + tokens;
}

void PsMarkHiddenBody(PK_BODY_t body) {
  // The order decides where the tag lands: on a face if there is one, on an edge for a wire, on a
  // vertex for a lone point. A body with none of these stays untagged.
  for (const auto ask : {PK_BODY_ask_faces, PK_BODY_ask_edges, PK_BODY_ask_vertices}) {
    const std::vector<PK_TOPOL_t> parts = AskList(ask, body);
    if (parts.empty()) continue;
    SetNameText(parts.front(), WithHiddenTag(NameText(parts.front())));
    return;
  }
}

}  // namespace quilmora::reader
