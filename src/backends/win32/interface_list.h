#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// The interface class an AQS selector of CustomDevice::GetDeviceSelector
// names, or nothing for any other filter.
std::optional<GUID> InterfaceClassOfSelector(std::string_view aqsFilter);

// The interface class a symbolic link names in its last part, or nothing.
std::optional<GUID> InterfaceClassOfLink(std::wstring_view link);

// The entries of a list of NUL-terminated strings ended by an empty one, as
// the configuration manager returns interface lists; bounded by the buffer.
std::vector<std::wstring> SplitMultiString(const std::vector<wchar_t>& list);

}  // namespace platform::win32
