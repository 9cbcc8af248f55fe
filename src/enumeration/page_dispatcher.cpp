/*
 * Finds the current page's UI dispatcher, or null when there is no page.
 */
#include "enumeration/page_dispatcher.h"

#include "page/main_page.h"

namespace OrvaneTouchpad {

platform::Dispatcher* CurrentPageDispatcher() {
  auto page = MainPage::CurrentPage;
  return page ? &page->UiDispatcher() : nullptr;
}

}  // namespace OrvaneTouchpad
