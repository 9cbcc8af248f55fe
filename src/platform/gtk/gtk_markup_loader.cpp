#include "platform/gtk/gtk_markup_loader.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stringlist.h>
#include <gtkmm/stylecontext.h>

#include <utility>

#include "platform/failure.h"
#include "platform/gtk/element_wrapping.h"
#include "platform/gtk/markup_location.h"
#include "platform/gtk/smart_area_canvas_widget.h"
#include "platform/gtk/smart_area_rect_widget.h"
#include "platform/gtk/surface_elements.h"
#include "platform/gtk/widget_element.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/page.h"

namespace platform::gtk {
namespace {
constexpr const char* kConnections = "Connections";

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

std::vector<std::string> ConnectionItems(const Glib::RefPtr<Gtk::Builder>& builder) {
  auto list = std::dynamic_pointer_cast<Gtk::StringList>(builder->get_object(kConnections));
  if (!list) ThrowFailure(failure::kOutOfBounds, "the markup lists no connections");
  std::vector<std::string> items;
  for (guint i = 0; i < list->get_n_items(); ++i) items.push_back(list->get_string(i));
  return items;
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
}  // namespace

GtkMarkupLoader::GtkMarkupLoader(std::filesystem::path directory, std::string translationDomain)
    : directory_(std::move(directory)), domain_(std::move(translationDomain)) {}

void GtkMarkupLoader::LoadComponent(const ObjectPtr& component, const ui::Uri& uri) {
  auto name = MarkupName(uri.AbsoluteUri());
  if (!name || !std::filesystem::is_regular_file(directory_ / (*name + ".ui"))) {
    ThrowFailure(failure::kOutOfBounds, "no markup at " + uri.AbsoluteUri());
  }
  auto connector = std::dynamic_pointer_cast<ui::IComponentConnector>(component);
  if (!connector) ThrowFailure(failure::kInvalidCast, "the component takes no connections");

  auto builder = BuildFrom(directory_ / (*name + ".ui"), domain_);
  LoadStyle(directory_ / (*name + ".css"));
  std::vector<std::pair<int32_t, std::shared_ptr<ui::UIElement>>> elements;
  for (auto& [id, elementName] : ParseConnections(ConnectionItems(builder))) {
    elements.emplace_back(id, WrapMarkupObject(builder, elementName));
  }
  if (auto page = std::dynamic_pointer_cast<ui::Page>(component)) page->SetContent(PageRoot(elements));
  for (auto& [id, element] : elements) connector->Connect(id, element);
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
