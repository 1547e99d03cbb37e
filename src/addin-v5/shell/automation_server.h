// automation_server.h: what the add-in's automation servers share: the sinks that a client in
// another module advises of their messages, and their lives inside the library that made them.
#pragma once
#include <cstdint>
#include <string_view>

#include "host/addin.h"
#include "host/events.h"

namespace quilmora::addin_v5 {

// A server as its client drives it: every call goes into the library that made it.
template <class SinkType>
class IAdvisingServer : public host::AutomationServer {
 public:
  using Sink = SinkType;
  // Sinks of the server's messages; the cookie takes one away again.
  virtual std::uint32_t Advise(Sink* sink) = 0;
  virtual bool Unadvise(std::uint32_t cookie) = 0;

 protected:
  ~IAdvisingServer() = default;
};

// The server `Self` behind `Interface`, which it gives for `Interface::kInterfaceId`.
template <class Self, class Interface>
class AdvisingServer : public Interface {
 public:
  using Sink = typename Interface::Sink;

  AdvisingServer(const AdvisingServer&) = delete;
  AdvisingServer& operator=(const AdvisingServer&) = delete;

  void Release() final { delete static_cast<Self*>(this); }
  void* QueryInterface(std::string_view interfaceId) final {
    return interfaceId == Interface::kInterfaceId ? static_cast<Interface*>(this) : nullptr;
  }
  std::uint32_t Advise(Sink* sink) final { return events_.Advise(sink); }
  bool Unadvise(std::uint32_t cookie) final { return events_.Unadvise(cookie); }
  host::EventSource<Sink>& Events() { return events_; }

  // The servers of this kind alive now; none keeps the add-in's library loaded once this is 0.
  static int Live() { return live_; }

 protected:
  AdvisingServer() { ++live_; }
  ~AdvisingServer() { --live_; }

 private:
  static inline int live_ = 0;  // Made and released on the host's thread alone.
  host::EventSource<Sink> events_;
};

}  // namespace quilmora::addin_v5
