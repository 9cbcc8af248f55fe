#pragma once

#include "platform/dispatcher.h"

// Stands in for the settings page: CurrentPageDispatcher returns this
// dispatcher, or null to act as if no page existed.
namespace test_page {
extern platform::Dispatcher* dispatcher;
}
