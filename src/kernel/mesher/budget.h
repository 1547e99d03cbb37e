// budget.h: the time that one call into Open CASCADE may take. Its algorithms that report progress
// ask the budget whether to stop, so that a damaged body which sends one round for ever fails.
#pragma once
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>

#include <time.h>

#include <atomic>
#include <chrono>

namespace quilmora::kernel {

class Budget {
 public:
  // Processor time of the calling thread, which a busy machine does not stretch: far more than a
  // whole real body takes, and far less than an engineer waits for one face.
  static constexpr std::chrono::seconds kCall{5};

  explicit Budget(std::chrono::nanoseconds allowed = kCall);

  // What to give the algorithm's Build or Perform.
  Message_ProgressRange Range() { return indicator_->Start(); }
  // Throws PK_ERROR_failed if the call stopped because its time ran out.
  void Check(const char* what) const;

 private:
  // Asked by whichever thread the algorithm runs on, which may not be the caller's.
  class Clock : public Message_ProgressIndicator {
   public:
    explicit Clock(std::chrono::nanoseconds allowed);
    Standard_Boolean UserBreak() override;
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
    std::atomic<bool> ranOut = false;

   private:
    std::chrono::nanoseconds Now() const;

    clockid_t clock_;  // The caller's.
    std::chrono::nanoseconds until_;
  };
  Handle(Clock) indicator_;
};

}  // namespace quilmora::kernel
