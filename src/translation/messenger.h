// messenger.h: the one way from a translator to its host's message callbacks.
#pragma once
#include <quilmora/interop.h>

#include <functional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "translation/message_catalogue.h"

namespace quilmora::translation {

// Any of them may be null.
struct MessageCallbacks {
  VerboseMessageFn verbose = nullptr;
  StatusMessageFn status = nullptr;
  ErrorMessageFn error = nullptr;
  LogFileInfoFn log = nullptr;
  LossFn loss = nullptr;
  SummaryFn summary = nullptr;
  NoteFn note = nullptr;
};

// What a messenger would have passed to its callbacks, kept to be passed later: for work done
// ahead of its turn, whose messages must come in the order of a serial run.
class MessageTape {
 public:
  void Verbose(const char* text) { said_.push_back({.kind = kVerbose, .text = text}); }
  void Status(const char* text, int done, int total) {
    said_.push_back({.kind = kStatus, .text = text, .done = done, .total = total});
  }
  void Error(const char* text) { said_.push_back({.kind = kError, .text = text}); }
  void Summary(std::span<const TranslationSummaryRow> rows);
  void Note(const char* text) { said_.push_back({.kind = kNote, .text = text}); }
  void Log(int entity, const char* text) {
    said_.push_back({.kind = kLog, .entity = entity, .text = text});
  }
  void Loss(int entity, const char* text) {
    said_.push_back({.kind = kLoss, .entity = entity, .text = text});
  }

  // The entities that the kept messages name, in their order; and the same given new tags, as
  // when the work's entities move into another session.
  std::vector<int> Entities() const;
  void Rename(std::span<const int> tags);

  // Passes all that was kept, in its order; a callback that is null now passes nothing.
  void Play(const MessageCallbacks& callbacks) const;

 private:
  enum Kind : std::uint8_t { kVerbose, kStatus, kError, kSummary, kNote, kLog, kLoss };
  struct Said {
    Kind kind;
    int entity = 0;
    std::string text;
    int done = 0;
    int total = 0;
    std::vector<TranslationSummaryRow> rows;  // Their labels point into `labels`.
    std::vector<std::string> labels;
  };
  std::vector<Said> said_;
};

struct Messenger {
  MessageCallbacks callbacks;
  // If set, what would go to a callback that is set goes here instead.
  MessageTape* tape = nullptr;
  MessageCatalogue catalogue;
  // The component in hand, if any. It opens each loss, which must make sense without the log.
  std::string subject;
  // Names the entity of a loss for a person, as `face 3 of 12`; empty when it can say nothing.
  // A user cannot look an entity's number up, so a loss names it thus instead.
  std::function<std::string(int entity)> describe;
  // The losses told of a face or edge, by their text, so that one of a face that a translation
  // split into pieces is told once; who sets `describe` empties it.
  mutable std::unordered_set<std::string> entityLossesTold;

  void Verbose(const std::string& text) const;
  void Status(const std::string& text, int done = 0, int total = 0) const;
  void Error(const std::string& text) const;
  void Summary(std::span<const TranslationSummaryRow> rows) const;
  // What the options left out on purpose, opened by the subject like a loss.
  void Note(const std::string& text) const;

  void LogText(int entity, const std::string& text) const;
  // A loss told in words of its own, rather than by the catalogue.
  void Loss(const std::string& text) const;
  // Logs a message of the catalogue; one whose severity is a loss also goes to the loss callback,
  // after the subject and `where` the entity is, or failing that what `describe` says of it.
  void Log(int entity, int id, std::string_view argument = {}, std::string_view where = {}) const;
  // The text of a message; empty for an unknown id.
  std::string Text(int id, std::string_view argument = {}) const;

 private:
  void SendLoss(int entity, const std::string& text) const;
};

}  // namespace quilmora::translation
