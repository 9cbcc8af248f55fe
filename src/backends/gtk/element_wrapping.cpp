#include "backends/gtk/element_wrapping.h"

#include <vector>

#include "backends/gtk/control_elements.h"
#include "backends/gtk/status_banner_element.h"
#include "backends/gtk/surface_elements.h"
#include "platform/failure.h"

namespace platform::gtk {
namespace {
bool IsOfType(GObject* object, GType type) { return g_type_is_a(G_OBJECT_TYPE(object), type); }

// The items of the markup's string list `list`, translated as the markup
// was; none when there is no such list.
std::vector<std::string> MarkupTexts(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& list) {
  GObject* object = gtk_builder_get_object(builder->gobj(), list.c_str());
  if (!object || !GTK_IS_STRING_LIST(object)) return {};
  std::vector<std::string> texts;
  for (guint i = 0; const char* text = gtk_string_list_get_string(GTK_STRING_LIST(object), i); ++i) {
    texts.emplace_back(text);
  }
  return texts;
}

std::string MarkupText(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& list) {
  auto texts = MarkupTexts(builder, list);
  return texts.empty() ? std::string() : texts.front();
}

// The line under a slider's caption, named after it: PalmRejectionSlider's
// is PalmRejectionHint. Empty when the markup has none.
std::string HintOf(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& slider) {
  const auto base = slider.substr(0, slider.rfind("Slider"));
  GObject* object = gtk_builder_get_object(builder->gobj(), (base + "Hint").c_str());
  return object && GTK_IS_LABEL(object) ? gtk_label_get_text(GTK_LABEL(object)) : "";
}
}  // namespace

std::shared_ptr<ui::UIElement> WrapMarkupObject(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& name) {
  GObject* object = gtk_builder_get_object(builder->gobj(), name.c_str());
  if (!object) ThrowFailure(failure::kOutOfBounds, "the markup has no element " + name);
  if (!GTK_IS_WIDGET(object)) ThrowFailure(failure::kInvalidCast, name + " is no widget");

  // Our own widget types need their C++ side built around the markup's instance
  // before anything else wraps it.
  if (IsOfType(object, SmartAreaCanvasWidget::RegisterType())) {
    return std::make_shared<CanvasElement>(*Gtk::Builder::get_widget_derived<SmartAreaCanvasWidget>(builder, name),
                                           MarkupText(builder, name + "AreaText"), MarkupText(builder, name + "Keys"));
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
  if (auto* scale = dynamic_cast<Gtk::Scale*>(widget)) {
    return std::make_shared<SliderElement>(*scale, MarkupTexts(builder, name + "Steps"), HintOf(builder, name));
  }
  if (auto* toggle = dynamic_cast<Gtk::Switch*>(widget)) return std::make_shared<ToggleSwitchElement>(*toggle);
  if (auto* button = dynamic_cast<Gtk::Button*>(widget)) return std::make_shared<ButtonElement>(*button);
  if (auto* label = dynamic_cast<Gtk::Label*>(widget)) return std::make_shared<TextBlockElement>(*label);
  return std::make_shared<PanelElement>(*widget);
}

}  // namespace platform::gtk
