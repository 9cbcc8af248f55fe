#include "backends/gtk/gtk_markup_loader.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/scale.h>
#include <gtkmm/stylecontext.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/gtk/element_wrapping.h"
#include "backends/gtk/focus_order.h"
#include "backends/gtk/markup_location.h"
#include "backends/gtk/smart_area_canvas_widget.h"
#include "backends/gtk/smart_area_rect_widget.h"
#include "backends/gtk/surface_elements.h"
#include "backends/gtk/widget_element.h"
#include "platform/failure.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/page.h"
#include "platform/ui/page_elements.h"
#include "protocol/touchpad_values.h"

namespace platform::gtk {
namespace {
Glib::RefPtr<Gtk::Builder> BuildFrom(const std::filesystem::path& file, const std::string& domain) {
  // The markup names our own widget types; they must exist before it is read.
  SmartAreaCanvasWidget::RegisterType();
  SmartAreaRectWidget::RegisterType();
  auto builder = Gtk::Builder::create();
  // The domain is set here only: the markup must not name one as well, or
  // this toolkit version reads a freed copy of it.
  builder->set_translation_domain(domain);
  try {
    builder->add_from_file(file.string());
  } catch (const Glib::Error& error) {
    ThrowFailure(failure::kGeneric, "cannot load " + file.string() + ": " + error.what());
  }
  return builder;
}

// The page's sliders stand for the touchpad's levels, shown as level + 1.
void CheckLevelSliders(const Glib::RefPtr<Gtk::Builder>& builder) {
  for (const auto& element : ui::kMainPageElements) {
    if (element.kind != ui::ElementKind::Slider) continue;
    auto* scale = builder->get_widget<Gtk::Scale>(std::string(element.name));
    if (!scale) continue;  // not a slider: refused with the others
    auto adjustment = scale->get_adjustment();
    if (adjustment->get_lower() != touchpad_protocol::kLowestShownLevel ||
        adjustment->get_upper() != touchpad_protocol::kHighestShownLevel) {
      ThrowFailure(failure::kInvalidArgument,
                   "the markup's " + std::string(element.name) + " does not run over the touchpad's levels");
    }
  }
}

// The top of the connected elements' widget tree: a connected element when
// one is the root, else the markup's own container around them (the page
// that holds the status banner above its layout).
std::shared_ptr<ui::UIElement> PageRoot(
    const std::vector<std::pair<int32_t, std::shared_ptr<ui::UIElement>>>& elements) {
  for (const auto& [id, element] : elements) {
    if (dynamic_cast<const WidgetHolder&>(*element).GetWidget().get_parent() == nullptr) return element;
  }
  if (elements.empty()) return nullptr;
  Gtk::Widget* top = &dynamic_cast<const WidgetHolder&>(*elements.front().second).GetWidget();
  while (top->get_parent()) top = top->get_parent();
  return std::make_shared<PanelElement>(*top);
}
// GTK 4.8 gives assistive technology a widget's name where it finds no
// other, and an unnamed widget's name is its type's ("gtkmm__GtkOverlay"):
// no container of the page has a name a user should hear.
void HideTypeNames(Gtk::Widget& widget) {
  if (std::string_view(gtk_widget_get_name(widget.gobj())) == G_OBJECT_TYPE_NAME(widget.gobj())) {
    gtk_widget_set_name(widget.gobj(), "");
  }
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) HideTypeNames(*child);
}

std::vector<Gtk::Widget*> TabOrder(const std::vector<std::pair<int32_t, std::shared_ptr<ui::UIElement>>>& elements) {
  std::vector<Gtk::Widget*> order;
  for (const int32_t wanted : ui::kMainPageTabOrder) {
    for (const auto& [id, element] : elements) {
      if (id == wanted) order.push_back(&dynamic_cast<const WidgetHolder&>(*element).GetWidget());
    }
  }
  return order;
}
}  // namespace

GtkMarkupLoader::GtkMarkupLoader(std::filesystem::path directory, std::string translationDomain)
    : directory_(std::move(directory)), domain_(std::move(translationDomain)) {}

void GtkMarkupLoader::LoadComponent(const ObjectPtr& component, const ui::Uri& uri) {
  auto name = MarkupName(uri.AbsoluteUri());
  if (!name) ThrowFailure(failure::kOutOfBounds, "no markup at " + uri.AbsoluteUri());
  // The file is named: a start that fails here tells where it looked.
  const auto file = directory_ / (*name + ".ui");
  if (!std::filesystem::is_regular_file(file)) {
    ThrowFailure(failure::kOutOfBounds, "no markup at " + uri.AbsoluteUri() + ": " + file.string() + " is missing");
  }
  auto connector = std::dynamic_pointer_cast<ui::IComponentConnector>(component);
  if (!connector) ThrowFailure(failure::kInvalidCast, "the component takes no connections");

  auto builder = BuildFrom(file, domain_);
  LoadStyle(directory_ / (*name + ".css"));
  // The markup holds the page's elements under the table's names.
  std::vector<std::pair<int32_t, std::shared_ptr<ui::UIElement>>> elements;
  for (const auto& element : ui::kMainPageElements) {
    elements.emplace_back(element.connectionId, WrapMarkupObject(builder, std::string(element.name)));
  }
  CheckLevelSliders(builder);
  const auto root = PageRoot(elements);
  HideTypeNames(dynamic_cast<const WidgetHolder&>(*root).GetWidget());
  FocusOrder::Attach(dynamic_cast<const WidgetHolder&>(*root).GetWidget(), TabOrder(elements));
  if (auto page = std::dynamic_pointer_cast<ui::Page>(component)) page->SetContent(root);
  ui::ConnectMainPage(*connector, [&elements](const ui::PageElement& wanted) -> ObjectPtr {
    for (const auto& [id, element] : elements) {
      if (id == wanted.connectionId) return element;
    }
    return nullptr;
  });
}

void GtkMarkupLoader::LoadStyle(const std::filesystem::path& css) {
  auto display = Gdk::Display::get_default();
  if (styled_ || !display || !std::filesystem::is_regular_file(css)) return;
  auto provider = Gtk::CssProvider::create();
  provider->load_from_path(css.string());
  Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  styled_ = true;
}

}  // namespace platform::gtk
