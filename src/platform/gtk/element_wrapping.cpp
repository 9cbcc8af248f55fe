#include "platform/gtk/element_wrapping.h"

#include "platform/failure.h"
#include "platform/gtk/control_elements.h"
#include "platform/gtk/status_banner_element.h"
#include "platform/gtk/surface_elements.h"

namespace platform::gtk {
namespace {
bool IsOfType(GObject* object, GType type) { return g_type_is_a(G_OBJECT_TYPE(object), type); }
}  // namespace

std::shared_ptr<ui::UIElement> WrapMarkupObject(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& name) {
  GObject* object = gtk_builder_get_object(builder->gobj(), name.c_str());
  if (!object) ThrowFailure(failure::kOutOfBounds, "the markup has no element " + name);
  if (!GTK_IS_WIDGET(object)) ThrowFailure(failure::kInvalidCast, name + " is no widget");

  // Our own widget types need their C++ side built around the markup's instance
  // before anything else wraps it.
  if (IsOfType(object, SmartAreaCanvasWidget::RegisterType())) {
    return std::make_shared<CanvasElement>(*Gtk::Builder::get_widget_derived<SmartAreaCanvasWidget>(builder, name));
  }
  if (IsOfType(object, SmartAreaRectWidget::RegisterType())) {
    return std::make_shared<RectangleElement>(*Gtk::Builder::get_widget_derived<SmartAreaRectWidget>(builder, name));
  }
  auto* widget = builder->get_widget<Gtk::Widget>(name);
  // The status banner: its label and button are named after it.
  if (auto* revealer = dynamic_cast<Gtk::Revealer*>(widget)) {
    auto* text = builder->get_widget<Gtk::Label>(name + "Text");
    auto* action = builder->get_widget<Gtk::Button>(name + "Action");
    if (!text || !action || !revealer->get_child()) {
      ThrowFailure(failure::kOutOfBounds, name + " lacks its text or its button");
    }
    const char* domain = gtk_builder_get_translation_domain(builder->gobj());
    return std::make_shared<StatusBannerElement>(*revealer, *text, *action, domain ? domain : "");
  }
  if (auto* scale = dynamic_cast<Gtk::Scale*>(widget)) return std::make_shared<SliderElement>(*scale);
  if (auto* toggle = dynamic_cast<Gtk::Switch*>(widget)) return std::make_shared<ToggleSwitchElement>(*toggle);
  if (auto* button = dynamic_cast<Gtk::Button*>(widget)) return std::make_shared<ButtonElement>(*button);
  if (auto* label = dynamic_cast<Gtk::Label*>(widget)) return std::make_shared<TextBlockElement>(*label);
  return std::make_shared<PanelElement>(*widget);
}

}  // namespace platform::gtk
