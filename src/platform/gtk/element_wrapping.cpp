/*
 * Turns a named object of the loaded markup into the matching element. A missing name or an object
 * that is no widget fails first; then the custom widget types are tried, then the stock GTK
 * controls, and whatever is left becomes a plain PanelElement.
 */
#include "platform/gtk/element_wrapping.h"

#include "platform/failure.h"
#include "platform/gtk/control_elements.h"
#include "platform/gtk/surface_elements.h"

namespace platform::gtk {
namespace {
// Holds for types derived from `type` as well.
bool IsOfType(GObject* object, GType type) { return g_type_is_a(G_OBJECT_TYPE(object), type); }

// Item `index` of the markup's string list `list`, translated as the markup
// was; empty when there is none.
std::string MarkupText(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& list, guint index) {
  GObject* object = gtk_builder_get_object(builder->gobj(), list.c_str());
  if (!object || !GTK_IS_STRING_LIST(object)) return {};
  // The lookup gives null for an index past the end of the list.
  const char* text = gtk_string_list_get_string(GTK_STRING_LIST(object), index);
  return text ? text : "";
}
}  // namespace

std::shared_ptr<ui::UIElement> WrapMarkupObject(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& name) {
  // The C lookup returns the raw GObject without creating a C++ wrapper, which the custom types
  // below depend on.
  GObject* object = gtk_builder_get_object(builder->gobj(), name.c_str());
  if (!object) ThrowFailure(failure::kOutOfBounds, "the markup has no element " + name);
  if (!GTK_IS_WIDGET(object)) ThrowFailure(failure::kInvalidCast, name + " is no widget");

  // Our own widget types need their C++ side built around the markup's instance
  // before anything else wraps it.
  if (IsOfType(object, SmartAreaCanvasWidget::RegisterType())) {
    // A canvas named "Pad" takes its sentence from item 0 of the string list "PadAreaText".
    return std::make_shared<CanvasElement>(*Gtk::Builder::get_widget_derived<SmartAreaCanvasWidget>(builder, name),
                                           MarkupText(builder, name + "AreaText", 0));
  }
  if (IsOfType(object, SmartAreaRectWidget::RegisterType())) {
    return std::make_shared<RectangleElement>(*Gtk::Builder::get_widget_derived<SmartAreaRectWidget>(builder, name));
  }
  auto* widget = builder->get_widget<Gtk::Widget>(name);
  if (auto* scale = dynamic_cast<Gtk::Scale*>(widget)) return std::make_shared<SliderElement>(*scale);
  if (auto* toggle = dynamic_cast<Gtk::Switch*>(widget)) return std::make_shared<ToggleSwitchElement>(*toggle);
  // Subclasses match too, so a Gtk::ToggleButton becomes a ButtonElement.
  if (auto* button = dynamic_cast<Gtk::Button*>(widget)) return std::make_shared<ButtonElement>(*button);
  if (auto* label = dynamic_cast<Gtk::Label*>(widget)) return std::make_shared<TextBlockElement>(*label);
  return std::make_shared<PanelElement>(*widget);
}

}  // namespace platform::gtk
