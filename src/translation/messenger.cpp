// messenger.cpp: forwards to the callbacks that the host has set.
#include "translation/messenger.h"

namespace quilmora::translation {

// The caller's labels may be gone by the time the tape is played, so their text is copied and each
// kept row is pointed at its copy. A null label becomes an empty one.
void MessageTape::Summary(std::span<const TranslationSummaryRow> rows) {
  Said& said = said_.emplace_back(Said{.kind = kSummary, .rows = {rows.begin(), rows.end()}});
  // Without this, a growing `labels` would move its strings, and the pointers already taken from
  // short ones would dangle.
  said.labels.reserve(rows.size());
  for (TranslationSummaryRow& row : said.rows)
    row.label = said.labels.emplace_back(row.label ? row.label : "").c_str();
}

// Keeps duplicates and skips messages without an entity: log entries for 7, -1, 7 and 9 give {7,
// 7, 9}. Rename must select messages by the same condition, as it matches tags to them by position
// alone.
std::vector<int> MessageTape::Entities() const {
  std::vector<int> entities;
  for (const Said& said : said_)
    if ((said.kind == kLog || said.kind == kLoss) && said.entity > 0)
      entities.push_back(said.entity);
  return entities;
}

// Expects one tag for each element of Entities(), in that order: {21, 21, 30} turns 7, -1, 7, 9
// into 21, -1, 21, 30. If the tags run out, the remaining messages keep their old entities.
void MessageTape::Rename(std::span<const int> tags) {
  auto tag = tags.begin();
  for (Said& said : said_)
    if ((said.kind == kLog || said.kind == kLoss) && said.entity > 0 && tag != tags.end())
      said.entity = *tag++;
}

void MessageTape::Play(const MessageCallbacks& callbacks) const {
  for (const Said& said : said_) {
    const char* text = said.text.c_str();
    switch (said.kind) {
      case kVerbose:
        if (callbacks.verbose) callbacks.verbose(text);
        break;
      case kStatus:
        if (callbacks.status) callbacks.status(text, said.done, said.total);
        break;
      case kError:
        if (callbacks.error) callbacks.error(text);
        break;
      case kSummary:
        if (callbacks.summary)
          callbacks.summary(static_cast<int>(said.rows.size()), said.rows.data());
        break;
      case kNote:
        if (callbacks.note) callbacks.note(text);
        break;
      case kLog:
        if (callbacks.log) callbacks.log(said.entity, text);
        break;
      case kLoss:
        if (callbacks.loss) callbacks.loss(said.entity, text);
        break;
    }
  }
}

// The callback is tested before the tape, here and in the methods below, so a message that nobody
// listens for is not recorded either.
void Messenger::Verbose(const std::string& text) const {
  if (!callbacks.verbose) return;
  if (tape) return tape->Verbose(text.c_str());
  callbacks.verbose(text.c_str());
}

void Messenger::Status(const std::string& text, int done, int total) const {
  if (!callbacks.status) return;
  if (tape) return tape->Status(text.c_str(), done, total);
  callbacks.status(text.c_str(), done, total);
}

void Messenger::Error(const std::string& text) const {
  if (!callbacks.error) return;
  if (tape) return tape->Error(text.c_str());
  callbacks.error(text.c_str());
}

void Messenger::Summary(std::span<const TranslationSummaryRow> rows) const {
  if (!callbacks.summary) return;
  if (tape) return tape->Summary(rows);
  callbacks.summary(static_cast<int>(rows.size()), rows.data());
}

// The log gets the bare text, while the note callback gets it with the subject in front.
void Messenger::Note(const std::string& text) const {
  LogText(-1, text);
  if (!callbacks.note) return;
  const std::string said = (subject.empty() ? "" : subject + ": ") + text;
  if (tape) return tape->Note(said.c_str());
  callbacks.note(said.c_str());
}

void Messenger::LogText(int entity, const std::string& text) const {
  if (!callbacks.log) return;
  if (tape) return tape->Log(entity, text.c_str());
  callbacks.log(entity, text.c_str());
}

void Messenger::Loss(const std::string& text) const {
  LogText(-1, text);
  SendLoss(-1, (subject.empty() ? "" : subject + ": ") + text);
}

void Messenger::SendLoss(int entity, const std::string& text) const {
  if (!callbacks.loss) return;
  if (tape) return tape->Loss(entity, text.c_str());
  callbacks.loss(entity, text.c_str());
}

void Messenger::Log(int entity, int id, std::string_view argument, std::string_view where) const {
  const std::optional<InteropMessage> message = catalogue.Format(id, argument);
  if (!message) return;
  LogText(entity, message->text);
  if (message->severity != Severity::kLoss || !callbacks.loss) return;
  std::string text = subject.empty() ? "" : subject + ": ";
  // `describe` is asked only when the caller gave no `where` and the entity is a real one, above
  // 0.
  const std::string described = where.empty() && describe && entity > 0 ? describe(entity) : "";
  if (!where.empty()) text += std::string(where) + ": ";
  if (!described.empty()) text += described + ": ";
  text += message->text;
  // The log entry has been sent by now, so a repeat is still logged and only its loss is held
  // back. Losses placed by `where`, or not described at all, are never held back.
  if (!described.empty() && !entityLossesTold.insert(text).second) return;
  SendLoss(entity, text);
}

std::string Messenger::Text(int id, std::string_view argument) const {
  return catalogue.Format(id, argument).value_or(InteropMessage{}).text;
}

}  // namespace quilmora::translation
