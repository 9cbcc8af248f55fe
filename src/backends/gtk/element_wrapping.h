#pragma once

#include <gtkmm/builder.h>

#include <memory>
#include <string>

#include "platform/ui/elements.h"

namespace platform::gtk {

// The element for the markup object of this name, chosen by its widget's
// kind: scale → slider, switch → toggle switch, button, label → text block,
// the pad's canvas and rectangle, a revealer → the status banner (with its
// label "<name>Text" and button "<name>Action"), any other widget → panel. Fails with
// kOutOfBounds when the markup has no such object and kInvalidCast when it is
// no widget.
std::shared_ptr<ui::UIElement> WrapMarkupObject(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& name);

}  // namespace platform::gtk
