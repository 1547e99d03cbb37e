// context.h: the model being filled, and how names and looks are carried into it.
#pragma once
#include <set>
#include <unordered_map>

#include "translation/messenger.h"
#include "translation/tree/visual_attributes.h"
#include "writer-v4/files/cards.h"
#include "writer-v4/store/attributes.h"

namespace quilmora::v4 {

// UTF-8 text in a format's 8-bit characters, with '_' for each that the format lacks.
std::string EncodeText(std::string_view text, Format format);

class Context {
 public:
  Context(Model& target, translation::Messenger& host, Format format)
      : model(target), messenger(host), format_(format) {}

  // How far a polynomial may lie from the shape that it replaces.
  double FitTolerance() const;

  // At most `size` characters that the format has; a change is a loss.
  std::string Text(std::string_view text, std::size_t size = std::string::npos);
  // A name that the model does not hold yet; empty for an empty one.
  std::string UniqueName(std::string_view name);
  void SetLooks(Element element, const translation::VisualAttributes& looks);
  // Stores the colours that were used.
  void Finish();

  Model& model;
  translation::Messenger& messenger;

 private:
  int ColourNumber(const Rgb& colour);
  void LogOnce(int id, const std::string& argument = {});
  // Once for each `key`, which a message of another argument may share.
  void LogOnce(int id, const std::string& key, const std::string& argument);

  Format format_;
  std::vector<Rgb> palette_;
  std::unordered_map<std::string, int> lastSuffix_;
  std::set<std::pair<int, std::string>> logged_;
};

}  // namespace quilmora::v4
