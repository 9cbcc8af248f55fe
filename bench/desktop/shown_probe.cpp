// The desktop application exactly as its executable builds it, plus a probe
// that says when the page shows the touchpad's settings and that moves a
// slider on request. The application itself stays silent; only the probe
// writes, on stdout:
//   ready <ns>             the settings are in the widgets
//   shown <ns>             the first frame painted with the settings in it
//   slid <ns> <level>      after "slide" on stdin: the palm slider moved
#include <gtkmm/window.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main.h"
#include "device/touchpad_settings.h"
#include "entry/linux/desktop_backends.h"
#include "page/main_page.h"
#include "page/slider_level.h"
#include "posix/heap_tuning.h"
#include "protocol/touchpad_values.h"
#include "shown_report.h"

namespace {
using OrvaneTouchpad::MainPage;

bool SettingsShown() { return MainPage::CurrentPage && OrvaneTouchpad::TouchpadSettings.PageReady; }

void Slide() {
  auto& slider = *MainPage::CurrentPage->PalmRejectionSlider;
  const double highest = OrvaneTouchpad::SliderValueFromLevel(touchpad_protocol::kHighestLevel);
  const double next = slider.Value() < highest ? slider.Value() + 1 : slider.Value() - 1;
  const auto at = desktop_bench::MonotonicNanoseconds();
  slider.SetValue(next);
  std::printf("slid %lld %d\n", static_cast<long long>(at), OrvaneTouchpad::LevelFromSliderValue(next));
  std::fflush(stdout);
}

gboolean OnRequest(GIOChannel*, GIOCondition, gpointer) {
  char buffer[64];
  const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
  if (got <= 0) return G_SOURCE_REMOVE;
  if (std::string(buffer, static_cast<size_t>(got)).starts_with("slide")) Slide();
  return G_SOURCE_CONTINUE;
}

gboolean ReportReady(gpointer) {
  static bool reported = false;
  if (reported || !SettingsShown()) return G_SOURCE_REMOVE;
  reported = true;
  std::printf("ready %lld\n", static_cast<long long>(desktop_bench::MonotonicNanoseconds()));
  std::fflush(stdout);
  return G_SOURCE_REMOVE;
}

// Runs once the application has started and shown its window.
gboolean Attach(gpointer) {
  // The page shows the levels first and is ready once the step that did it
  // returns: a high-priority idle runs right after that step.
  MainPage::CurrentPage->PalmRejectionSlider->ValueChanged.Add(
      [] { g_idle_add_full(G_PRIORITY_HIGH, ReportReady, nullptr, nullptr); });
  GList* toplevels = gtk_window_list_toplevels();
  if (toplevels) desktop_bench::ReportShownFrame(*Glib::wrap(GTK_WINDOW(toplevels->data)), SettingsShown);
  g_list_free(toplevels);
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, G_IO_IN, OnRequest, nullptr);
  g_io_channel_unref(input);
  return G_SOURCE_REMOVE;
}
}  // namespace

int main(int argc, char** argv) {
  touchpad_protocol::KeepLargeBuffersResident();
  orvane_desktop::InstallDesktopBackends({ORVANE_MARKUP_DIR, ORVANE_LOCALE_DIR});
  g_idle_add(Attach, nullptr);
  return OrvaneTouchpad::Main(std::vector<std::string>(argv, argv + argc));
}
