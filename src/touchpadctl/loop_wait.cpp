#include "touchpadctl/loop_wait.h"

#include <glib/gi18n.h>
#include <glibmm/main.h>
#include <glibmm/ustring.h>

#include <sstream>
#include <utility>

namespace touchpadctl {

bool LoopWait::Until(const std::function<bool()>& done) const {
  const auto context = Glib::MainContext::get_default();
  bool expired = false;
  sigc::connection timer;
  if (bound_) {
    timer = Glib::signal_timeout().connect(
        [&expired] {
          expired = true;
          return false;
        },
        static_cast<unsigned>(bound_->count()));
  }
  while (!done() && !expired) {
    context->iteration(true);
    if (*uncaught_) {
      timer.disconnect();
      std::rethrow_exception(std::exchange(*uncaught_, nullptr));
    }
  }
  timer.disconnect();
  return done();
}

std::string LoopWait::TimedOutText(const std::string& what) const {
  std::ostringstream seconds;
  seconds << (bound_ ? bound_->count() / 1000.0 : 0.0);
  return Glib::ustring::compose(_("timed out after %1 s waiting for %2"), seconds.str(), what);
}

}  // namespace touchpadctl
