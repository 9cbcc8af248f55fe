#pragma once

namespace platform::win32 {

// Per session: each signed-in user has a page of their own.
inline constexpr wchar_t kInstanceClaim[] = L"Local\\Orvane.Touchpad.Window";

// One window per user session: true when another start already has one,
// which then comes to the front (waiting a moment for a window that is still
// being made). The first start holds the claim until it ends; a start while
// the one before is ending waits for it and is the page.
bool ShowRunningWindow(const wchar_t* claimName = kInstanceClaim);

}  // namespace platform::win32
