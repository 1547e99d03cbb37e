// messenger.cpp: forwards to the callbacks that the host has set.
#include "translation/messenger.h"

namespace quilmora::translation {

void Messenger::Verbose(const std::string& text) const {
  if (callbacks.verbose) callbacks.verbose(text.c_str());
}

void Messenger::Status(const std::string& text, int done, int total) const {
  if (callbacks.status) callbacks.status(text.c_str(), done, total);
}

void Messenger::Error(const std::string& text) const {
  if (callbacks.error) callbacks.error(text.c_str());
}

void Messenger::Summary(std::span<const TranslationSummaryRow> rows) const {
  if (callbacks.summary) callbacks.summary(static_cast<int>(rows.size()), rows.data());
}

void Messenger::Note(const std::string& text) const {
  LogText(-1, text);
  if (callbacks.note) callbacks.note(((subject.empty() ? "" : subject + ": ") + text).c_str());
}

void Messenger::LogText(int entity, const std::string& text) const {
  if (callbacks.log) callbacks.log(entity, text.c_str());
}

void Messenger::Loss(const std::string& text) const {
  LogText(-1, text);
  if (callbacks.loss) callbacks.loss(-1, ((subject.empty() ? "" : subject + ": ") + text).c_str());
}

void Messenger::Log(int entity, int id, std::string_view argument, std::string_view where) const {
  const std::optional<InteropMessage> message = catalogue.Format(id, argument);
  if (!message) return;
  LogText(entity, message->text);
  if (message->severity != Severity::kLoss || !callbacks.loss) return;
  std::string text = subject.empty() ? "" : subject + ": ";
  const std::string described = where.empty() && describe && entity > 0 ? describe(entity) : "";
  if (!where.empty()) text += std::string(where) + ": ";
  if (!described.empty()) text += described + ": ";
  callbacks.loss(entity, (text + message->text).c_str());
}

std::string Messenger::Text(int id, std::string_view argument) const {
  return catalogue.Format(id, argument).value_or(InteropMessage{}).text;
}

}  // namespace quilmora::translation
