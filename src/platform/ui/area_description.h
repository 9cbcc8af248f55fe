#pragma once

#include <string>
#include <string_view>

#include "platform/ui/elements.h"

namespace platform::ui {

// The markup's sentence for an area with its numbers put in: {acrossFrom},
// {acrossTo}, {downFrom} and {downTo} become the percentages, rounded to a
// tenth and written with the locale's decimal separator, without a trailing
// zero tenth ("15", "15,3"). Unknown braces stay as they are.
std::string DescribeArea(std::string_view sentence, const AreaPercentages& area, std::string_view decimalSeparator);

}  // namespace platform::ui
