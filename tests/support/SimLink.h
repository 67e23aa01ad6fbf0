#pragma once
// Installs a simulated programmer as the current transport for the life of
// the object (strict mode on by default), with an empty command queue; the
// previous transport comes back afterwards. A transfer longer than the
// link's time-out fails the test (support/LongTransfers.h). Tests of anything that talks to
// the programmer start with one of these.
#include "link/Queue.h"
#include "link/Transport.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"

namespace testsupport {

class SimLink {
 public:
  explicit SimLink(sim::Model model, bool strict = true)
      : transport_(model), previous_(lnk::SetCurrentTransport(&transport_)) {
    transport_.programmer().setStrict(strict);
    lnk::DiscardQueue();
  }
  ~SimLink() {
    lnk::DiscardQueue();
    lnk::SetCurrentTransport(previous_);
  }
  SimLink(const SimLink&) = delete;
  SimLink& operator=(const SimLink&) = delete;

  sim::Programmer& programmer() { return transport_.programmer(); }
  sim::SimTransport& transport() { return transport_; }

 private:
  CheckedSimTransport transport_;
  lnk::Transport* previous_;
};

}  // namespace testsupport
