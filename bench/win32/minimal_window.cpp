// The baseline for the start-up figure: a plain Win32 window with the same
// controls as the settings page (texts, two trackbars with marks, a switch,
// three buttons and a picture area) and nothing behind them.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace {
// Closing the window ends the program through here: DefWindowProcW answers WM_CLOSE by destroying
// the window, and the WM_DESTROY that follows posts the WM_QUIT that stops the loop in wWinMain.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The new handle is not kept, as Windows destroys child windows together with their parent.
// Positions and sizes are in pixels of the parent's client area.
void Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h) {
  CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr, GetModuleHandleW(nullptr),
                  nullptr);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // ICC_BAR_CLASSES registers the trackbar class, so this has to come before the first
  // TRACKBAR_CLASSW child.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system brush, owned by Windows and not to be deleted.
  windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  windowClass.lpszClassName = L"MinimalTouchpadWindow";
  RegisterClassExW(&windowClass);
  // Created without WS_VISIBLE, so the controls are all in place before ShowWindow first shows it.
  HWND window = CreateWindowExW(0, L"MinimalTouchpadWindow", L"Minimal", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 620, 640, nullptr, nullptr, instance, nullptr);
  Child(window, L"Static", L"Touchpad", 0, 10, 20, 300, 24);
  Child(window, L"Static", L"Palm rejection", 0, 10, 80, 300, 20);
  Child(window, TRACKBAR_CLASSW, L"", TBS_AUTOTICKS | WS_TABSTOP, 10, 120, 300, 30);
  Child(window, L"Static", L"Sensitivity", 0, 10, 170, 300, 20);
  Child(window, TRACKBAR_CLASSW, L"", TBS_AUTOTICKS | WS_TABSTOP, 10, 210, 300, 30);
  Child(window, L"Static", L"SmartArea", 0, 10, 260, 300, 20);
  Child(window, L"Button", L"", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 300, 40, 20);
  // Covers x 150 to 450 and y 310 to 490: right of the Reset button, which ends at x 100, and
  // above the next text at y 510.
  Child(window, L"Static", L"", SS_ETCHEDFRAME, 150, 310, 300, 180);
  Child(window, L"Static", L"Factory settings", 0, 10, 430, 120, 20);
  Child(window, L"Button", L"Reset", WS_TABSTOP, 10, 460, 90, 24);
  Child(window, L"Static", L"Related settings", 0, 10, 510, 300, 20);
  Child(window, L"Button", L"System touchpad settings", WS_TABSTOP, 10, 530, 250, 20);
  Child(window, L"Button", L"Send the device command", WS_TABSTOP, 10, 550, 250, 20);
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 on an error; comparing with > 0 leaves the loop on
  // both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
