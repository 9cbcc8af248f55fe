/*
 * Sets up translations and then registers the GTK and socket backends with the platform layer.
 * Translations come first because the application name is looked up as soon as it is set.
 */
#include "entry/linux/desktop_backends.h"

#include <glib/gi18n.h>
#include <glibmm/miscutils.h>

#include <clocale>
#include <memory>

#include "backends/gtk/desktop_launcher.h"
#include "backends/gtk/gtk_application_backend.h"
#include "backends/gtk/gtk_markup_loader.h"
#include "backends/linux/socket_backends.h"

namespace orvane_desktop {
namespace {
void UseTranslations(const DataPaths& paths) {
  // Takes the locale from the environment; in the initial "C" locale gettext would return the
  // untranslated text.
  std::setlocale(LC_ALL, "");
  bindtextdomain(kTranslationDomain, paths.locales.c_str());
  // GTK takes UTF-8 text, whatever character set the locale uses.
  bind_textdomain_codeset(kTranslationDomain, "UTF-8");
  textdomain(kTranslationDomain);
}
}  // namespace

void InstallDesktopBackends(const DataPaths& paths) {
  UseTranslations(paths);
  Glib::set_application_name(_("Touchpad"));
  platform::ui::SetApplicationBackend(std::make_shared<platform::gtk::GtkApplicationBackend>(kApplicationId));
  platform::ui::SetMarkupLoader(std::make_shared<platform::gtk::GtkMarkupLoader>(paths.markup, kTranslationDomain));
  platform::ui::SetLauncherBackend(std::make_shared<platform::gtk::DesktopLauncher>());
  platform::linux_backend::UseSocketDeviceBackends();
}

}  // namespace orvane_desktop
