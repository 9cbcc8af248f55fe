#include "test_page.h"

#include "enumeration/page_dispatcher.h"

namespace test_page {
platform::Dispatcher* dispatcher = nullptr;
}

// Defined here, the library's own definition (which reads the real page) is
// never linked into this test.
platform::Dispatcher* OrvaneTouchpad::CurrentPageDispatcher() { return test_page::dispatcher; }
