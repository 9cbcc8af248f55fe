/*
 * Opens a URI and reports success as a bool: the touchpad settings URI through a desktop command
 * when there is one, otherwise through GIO's default handler.
 */
#include "backends/gtk/desktop_launcher.h"

#include <giomm/appinfo.h>
#include <glibmm/miscutils.h>
#include <glibmm/spawn.h>

#include <memory>

#include "backends/gtk/touchpad_settings_command.h"

namespace platform::gtk {
namespace {
bool Installed(const std::string& program) { return !Glib::find_program_in_path(program).empty(); }

bool Spawn(const std::vector<std::string>& argv) {
  try {
    Glib::spawn_async("", argv, Glib::SpawnFlags::SEARCH_PATH);
    return true;
  } catch (const Glib::Error&) {
    return false;
  }
}
}  // namespace

AsyncOperation<bool> DesktopLauncher::LaunchUri(const ui::Uri& uri) {
  if (uri.AbsoluteUri() == kTouchpadSettingsUri) {
    if (auto command = TouchpadSettingsCommand(Glib::getenv("XDG_CURRENT_DESKTOP"), Installed)) {
      // Already completed on return. True means only that the process started, and a failed spawn
      // gives false without trying the default handler.
      return AsyncOperation<bool>::Completed(Spawn(*command));
    }
  }
  auto [operation, completer] = MakeAsyncOperation<bool>();
  Gio::AppInfo::launch_default_for_uri_async(
      uri.AbsoluteUri(), {}, [completer = completer](Glib::RefPtr<Gio::AsyncResult>& result) {
        try {
          completer.Complete(Gio::AppInfo::launch_default_for_uri_finish(result));
        } catch (const Glib::Error&) {
          // The finish call throws when the launch fails; the caller gets false, as with a failed
          // spawn.
          completer.Complete(false);
        }
      });
  return operation;
}

}  // namespace platform::gtk
