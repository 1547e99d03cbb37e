// context.cpp: names, the palette and layers.
#include "writer-v4/translator/context.h"

#include "common/text.h"
#include "translation/message_ids.h"
#include "writer-v4/files/platform.h"

namespace quilmora::v4 {

std::string EncodeText(std::string_view text, Format format) {
  std::string encoded;
  for (const char16_t unit : ToUtf16(EnsureUtf8(text))) {
    const std::string character(1, static_cast<char>(unit));
    const bool isAscii = unit >= ' ' && unit <= '~';
    const bool isHeld =
        format == Format::kMainframe
            ? isAscii && V4_EbcdicToAscii(V4_AsciiToEbcdic(character)) == character
            : isAscii || (format == Format::kIso8859 && unit >= 0xA0 && unit <= 0xFF);
    encoded += isHeld ? character : "_";
  }
  return encoded;
}

double Context::FitTolerance() const {
  // A surface, a boundary on it and the kernel's own fits must together keep to 0.01 mm.
  constexpr double kWholeError = 0.01, kShare = 0.3;
  return kShare * std::min(kWholeError, model.header.tolerances.memberGap);
}

std::string Context::Text(std::string_view text, std::size_t size) {
  const std::string stored = EncodeText(text, format_).substr(0, size);
  // Once for the entity in hand: its faces may carry its name, and the user renames it once.
  if (EnsureUtf8(stored) != EnsureUtf8(text))
    LogOnce(message::kTextChanged,
            messenger.subject.empty() ? EnsureUtf8(stored) : "\n" + messenger.subject,
            EnsureUtf8(stored));
  return stored;
}

std::string Context::UniqueName(std::string_view name) {
  std::string base = ToUpper(Trim(Text(Trim(name))));
  // Every V4 name is cut at this length, so users expect it; the suffixes keep cut names apart.
  if (base.size() > kLongestName) {
    base = Trim(base.substr(0, kLongestName));
    LogOnce(message::kNameCut, base);
  }
  if (base.starts_with('*')) base[0] = '_';  // The star marks default names.
  std::string unique = base;
  while (model.HasName(unique)) {
    const std::string suffix = "_" + std::to_string(++lastSuffix_[base]);
    unique = base.substr(0, kLongestName - suffix.size()) + suffix;
  }
  return unique;
}

// The table takes colours as they come, at V4's sixteen levels.
int Context::ColourNumber(const Rgb& colour) {
  const auto level = [](int value) { return (std::clamp(value, 0, 255) + 8) / 17; };
  const Rgb wanted{level(colour.red), level(colour.green), level(colour.blue)};
  if (std::ranges::count(palette_, wanted) == 0) {
    if (palette_.size() < ColourTable().size())
      palette_.push_back(wanted);
    else
      LogOnce(message::kTooManyColours);
  }
  const auto nearest = std::ranges::min_element(palette_, {}, [&](const Rgb& held) {
    return std::hypot(held.red - wanted.red, held.green - wanted.green, held.blue - wanted.blue);
  });
  return kFixedColours + 1 + static_cast<int>(nearest - palette_.begin());
}

void Context::SetLooks(Element element, const translation::VisualAttributes& looks) {
  V4_SetElementShow(model, element, looks.shown);
  if (looks.colour) V4_SetElementColour(model, element, ColourNumber(*looks.colour));
  if (looks.transparency > 0) LogOnce(message::kNoTransparency);
  // A negative layer is none.
  const int layer = std::max(looks.layer.value_or(0), 0);
  if (layer > kLastLayer) return LogOnce(message::kLayerTooHigh, std::to_string(layer));
  V4_SetElementLayer(model, element, layer);
}

void Context::Finish() {
  ColourTable table;
  table.fill({15, 15, 15});
  std::ranges::copy(palette_, table.begin());
  V4_SetColourTable(model, table);
}

void Context::LogOnce(int id, const std::string& argument) { LogOnce(id, argument, argument); }

void Context::LogOnce(int id, const std::string& key, const std::string& argument) {
  if (logged_.emplace(id, key).second) messenger.Log(0, id, argument);
}

}  // namespace quilmora::v4
