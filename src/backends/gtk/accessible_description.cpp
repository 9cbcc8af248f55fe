#include "backends/gtk/accessible_description.h"

#include <glibmm/main.h>
#include <gtkmm/eventcontrollerfocus.h>

#include <optional>

namespace platform::gtk {
namespace {
// Long enough for Orca to take the news before the description changes back;
// the change back is heard as well, so it stays short.
constexpr unsigned kNewsFor = 1500;  // ms
// Orca speaks a description change of the widget it last heard focused:
// after the focus has gone, the whole description comes back only once Orca
// has taken the next widget's focus.
constexpr unsigned kWholeAgainAfter = 1000;  // ms
// How long Orca may take to tell of a focus the page moved.
constexpr gint64 kFocusSettles = 1'500'000;  // µs

struct Description {
  std::optional<std::string> value;
  std::string help;
  sigc::connection newsEnds;
  sigc::connection newsStarts;
  sigc::connection wholeAgain;
  bool followsFocus = false;
  ~Description() {
    newsEnds.disconnect();
    newsStarts.disconnect();
    wholeAgain.disconnect();
  }
};

const GQuark kKey = g_quark_from_static_string("orvane-accessible-description");
const GQuark kFocusMovedKey = g_quark_from_static_string("orvane-focus-moved");

// When the focus last moved in the widget's window, in monotonic µs; 0 when unknown.
gint64 FocusMovedAt(Gtk::Widget& widget) {
  auto* root = widget.get_root();
  if (!root) return 0;
  auto* window = dynamic_cast<Gtk::Widget*>(root);
  return window ? GPOINTER_TO_SIZE(g_object_get_qdata(G_OBJECT(window->gobj()), kFocusMovedKey)) : 0;
}

Description& DescriptionOf(Gtk::Widget& widget) {
  auto* description = static_cast<Description*>(g_object_get_qdata(G_OBJECT(widget.gobj()), kKey));
  if (!description) {
    description = new Description;
    g_object_set_qdata_full(G_OBJECT(widget.gobj()), kKey, description,
                            [](gpointer data) { delete static_cast<Description*>(data); });
  }
  return *description;
}

void Apply(Gtk::Widget& widget, const std::optional<std::string>& text) {
  auto* accessible = GTK_ACCESSIBLE(widget.gobj());
  if (text) {
    gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, text->c_str(), -1);
  } else {
    // Back to what the markup relates: a caption's hint line, if any.
    gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
  }
}

// The value alone while the widget has the focus: the help was heard when
// the focus came.
std::optional<std::string> Own(const Gtk::Widget& widget, const Description& state) {
  if (!state.value || state.help.empty() || widget.has_focus()) return state.value;
  return state.value->empty() ? state.help : *state.value + ". " + state.help;
}

// Whole again for the next time the focus comes.
void FollowFocus(Gtk::Widget& widget, Description& state) {
  if (state.followsFocus) return;
  state.followsFocus = true;
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_leave().connect([&widget, &state] {
    // News the user left is not said again as the description changes back.
    state.newsEnds.disconnect();
    state.newsStarts.disconnect();
    state.wholeAgain.disconnect();
    state.wholeAgain = Glib::signal_timeout().connect(
        [&widget, &state] {
          if (!state.newsEnds.connected() && !widget.has_focus()) Apply(widget, Own(widget, state));
          return false;
        },
        kWholeAgainAfter);
  });
  widget.add_controller(focus);
}
}  // namespace

void SetOwnDescription(Gtk::Widget& widget, const std::string& value, const std::string& help) {
  Description& state = DescriptionOf(widget);
  // The same again (the page shows every answer it reads) changes nothing
  // Orca would say.
  if (state.value == value && state.help == help) return;
  state.value = value;
  state.help = help;
  if (!help.empty()) FollowFocus(widget, state);
  state.wholeAgain.disconnect();
  // News being said keeps the widget until it ends.
  if (!state.newsEnds.connected()) Apply(widget, Own(widget, state));
}

void AnnounceThrough(Gtk::Widget& widget, const std::string& message) {
  Description& state = DescriptionOf(widget);
  FollowFocus(widget, state);
  state.newsStarts.disconnect();
  state.newsEnds.disconnect();
  auto say = [&widget, &state, message] {
    Apply(widget, message);
    // The widget outlives the timeout's connection: its data, which owns the
    // connection, goes with it.
    state.newsEnds = Glib::signal_timeout().connect(
        [&widget, &state] {
          Apply(widget, Own(widget, state));
          return false;
        },
        kNewsFor);
  };
  const gint64 settled = FocusMovedAt(widget) + kFocusSettles, now = g_get_monotonic_time();
  if (settled <= now) return say();
  state.newsStarts = Glib::signal_timeout().connect(
      [say] {
        say();
        return false;
      },
      static_cast<unsigned>((settled - now) / 1000 + 1));
}

void FollowFocusChanges(Gtk::Window& window) {
  window.property_focus_widget().signal_changed().connect([&window] {
    g_object_set_qdata(G_OBJECT(window.gobj()), kFocusMovedKey, GSIZE_TO_POINTER(g_get_monotonic_time()));
  });
}

bool IsAnnouncing(const Gtk::Widget& widget) {
  auto* state = static_cast<Description*>(g_object_get_qdata(G_OBJECT(widget.gobj()), kKey));
  return state && (state->newsEnds.connected() || state->newsStarts.connected());
}

}  // namespace platform::gtk
