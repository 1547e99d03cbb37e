// messenger.h: the one way from a translator to its host's message callbacks.
#pragma once
#include <quilmora/interop.h>

#include <span>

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

struct Messenger {
  MessageCallbacks callbacks;
  MessageCatalogue catalogue;
  // The component in hand, if any. It opens each loss, which must make sense without the log.
  std::string subject;

  void Verbose(const std::string& text) const;
  void Status(const std::string& text, int done = 0, int total = 0) const;
  void Error(const std::string& text) const;
  void Summary(std::span<const TranslationSummaryRow> rows) const;
  // What the options left out on purpose, opened by the subject like a loss.
  void Note(const std::string& text) const;

  void LogText(int entity, const std::string& text) const;
  // A loss told in words of its own, rather than by the catalogue.
  void Loss(const std::string& text) const;
  // Logs a message of the catalogue; one whose severity is a loss also goes to the loss callback.
  void Log(int entity, int id, std::string_view argument = {}) const;
  // The text of a message; empty for an unknown id.
  std::string Text(int id, std::string_view argument = {}) const;
};

}  // namespace quilmora::translation
