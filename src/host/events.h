// events.h: a list of event sinks. Sinks are the subscriber's; it unadvises before it goes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quilmora::host {

template <class Sink>
class EventSource {
 public:
  // A cookie for Unadvise; 0 for a null sink.
  std::uint32_t Advise(Sink* sink) {
    if (!sink) return 0;
    sinks_.emplace_back(++lastCookie_, sink);
    return lastCookie_;
  }
  bool Unadvise(std::uint32_t cookie) {
    return std::erase_if(sinks_, [&](const auto& entry) { return entry.first == cookie; }) > 0;
  }

  // Calls `event` on every sink; a sink that unadvises during the call is not called again.
  template <class Event>
  void Fire(const Event& event) const {
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks) {
      if (std::ranges::any_of(sinks_, [&](const auto& entry) { return entry.first == cookie; })) {
        event(*sink);
      }
    }
  }

 private:
  std::vector<std::pair<std::uint32_t, Sink*>> sinks_;
  std::uint32_t lastCookie_ = 0;
};

}  // namespace quilmora::host
