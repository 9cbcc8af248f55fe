/*
 * Turns the main loop until a condition holds or a timer sets a flag, and words the message for a
 * wait that ran out.
 */
#include "touchpadctl/loop_wait.h"

#include <sstream>
#include <utility>

#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {

bool LoopWait::Until(const std::function<bool()>& done) const {
  // Shared with the timer, which nothing cancels and may fire after the wait.
  auto expired = std::make_shared<bool>(false);
  if (bound_) dispatcher_.RunAfter(*bound_, [expired] { *expired = true; });
  while (!done() && !*expired) {
    TurnMainLoop();
    // The slot is emptied as it throws, so a later wait does not throw the same error again.
    if (*uncaught_) std::rethrow_exception(std::exchange(*uncaught_, nullptr));
  }
  // Asked once more, so a condition met in the same turn as the expiry still counts as success.
  return done();
}

std::string LoopWait::TimedOutText(const std::string& what) const {
  std::ostringstream seconds;
  seconds << (bound_ ? bound_->count() / 1000.0 : 0.0);
  return Format(_("timed out after %1 s waiting for %2"), seconds.str(), what);
}

}  // namespace touchpadctl
