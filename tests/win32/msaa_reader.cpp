// A screen reader's view of the running page, from another process: reads
// the switch, the sliders, the picture, a link and the banner through MSAA
// (AccessibleObjectFromWindow, and AccessibleObjectFromEvent for what the
// page announces), works the switch by its default action, sets the sliders
// through put_accValue and sends the device command so the banner speaks.
// Last it ends the session as Windows and an installer's Restart Manager do
// (WM_QUERYENDSESSION, WM_ENDSESSION) while a key press on a slider still
// waits in the page's queue, and waits for the page to end: what the page
// wrote is the caller's to check.
// Prints what it reads; exits 1 when something is not as a reader needs it.
// With --frame it only waits for the page to show the touchpad's settings
// and says whether the whole window, frame included, lies on its monitor's
// work area (the X window under Wine is the client area alone).
// Usage: orvane-msaa-reader [--frame]  (with the page running in the same prefix)
#include <windows.h>
// After windows.h, which they need; initguid.h defines IID_IAccessible here
// (the import library of oleacc.dll has a function thunk of that name).
#include <initguid.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The page's control ids: 100 + the element's connection id.
constexpr int kPalmSlider = 104, kStvSlider = 107, kSwitch = 109, kDeviceCommandLink = 112, kPicture = 113,
              kBanner = 120;
constexpr DWORD kWaitMs = 15000;

struct Seen {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};
std::vector<Seen> seen;
int failures = 0;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  seen.push_back({event, window, object, child});
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Waits, pumping the hook's messages, until `done` holds or the wait ends.
template <class Done>
bool WaitFor(Done done) {
  for (DWORD waited = 0; waited < kWaitMs; waited += 20) {
    Pump();
    if (done()) return true;
    Sleep(20);
  }
  return false;
}

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  V_VT(&self) = VT_I4;
  V_I4(&self) = CHILDID_SELF;
  return self;
}

struct Facts {
  long role = -1, state = -1;
  std::wstring name, value, description, action;
};

std::wstring Text(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  BSTR out = nullptr;
  if (FAILED((object->*get)(Self(), &out)) || !out) return {};
  std::wstring text(out, SysStringLen(out));
  SysFreeString(out);
  return text;
}

HRESULT lastFailure = S_OK;

Facts ReadObject(IAccessible* object) {
  Facts facts;
  VARIANT out;
  VariantInit(&out);
  const HRESULT role = object->get_accRole(Self(), &out);
  if (FAILED(role)) lastFailure = role;
  if (SUCCEEDED(role) && V_VT(&out) == VT_I4) facts.role = V_I4(&out);
  VariantInit(&out);
  if (SUCCEEDED(object->get_accState(Self(), &out)) && V_VT(&out) == VT_I4) facts.state = V_I4(&out);
  facts.name = Text(object, &IAccessible::get_accName);
  facts.value = Text(object, &IAccessible::get_accValue);
  facts.description = Text(object, &IAccessible::get_accDescription);
  facts.action = Text(object, &IAccessible::get_accDefaultAction);
  return facts;
}

IAccessible* ObjectOf(HWND window) {
  IAccessible* object = nullptr;
  const HRESULT found = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                   reinterpret_cast<void**>(&object));
  if (FAILED(found)) lastFailure = found;
  return object;
}

Facts ReadOnce(HWND window) {
  IAccessible* object = ObjectOf(window);
  if (!object) return {};
  Facts facts = ReadObject(object);
  object->Release();
  return facts;
}

// A reader asks again until the page answers; how often it had to is
// printed.
int retries = 0;
Facts ReadWindow(HWND window) {
  Facts facts;
  WaitFor([&] {
    facts = ReadOnce(window);
    if (facts.role < 0) ++retries;
    return facts.role >= 0;
  });
  return facts;
}

void Print(const char* what, const Facts& facts) {
  if (facts.role < 0) std::printf("%s: last failure 0x%08lx\n", what, static_cast<unsigned long>(lastFailure));
  std::printf("%s: role %ld, state 0x%lx, name \"%ls\", value \"%ls\", description \"%ls\", action \"%ls\"\n", what,
              facts.role, facts.state, facts.name.c_str(), facts.value.c_str(), facts.description.c_str(),
              facts.action.c_str());
}

bool Focusable(const Facts& facts) { return facts.state >= 0 && (facts.state & STATE_SYSTEM_FOCUSABLE); }

HRESULT PutValue(HWND window, const wchar_t* text) {
  IAccessible* object = ObjectOf(window);
  if (!object) return lastFailure;
  BSTR value = SysAllocString(text);
  const HRESULT put = object->put_accValue(Self(), value);
  SysFreeString(value);
  object->Release();
  return put;
}

bool Saw(DWORD event, HWND window) {
  for (const auto& s : seen)
    if (s.event == event && s.window == window && s.object == OBJID_CLIENT) return true;
  return false;
}
}  // namespace

// The window's frame and its monitor's work area, once the page is laid out.
int CheckFrame(HWND top, HWND toggle) {
  Check(WaitFor([&] {
          const Facts facts = ReadOnce(toggle);
          return facts.state >= 0 && (facts.state & STATE_SYSTEM_CHECKED);
        }),
        "the page shows the touchpad's settings");
  RECT frame{};
  GetWindowRect(top, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  std::printf("dpi %u: frame %ld,%ld to %ld,%ld (%ldx%ld); work area %ld,%ld to %ld,%ld\n", GetDpiForWindow(top),
              frame.left, frame.top, frame.right, frame.bottom, frame.right - frame.left, frame.bottom - frame.top,
              work.left, work.top, work.right, work.bottom);
  Check(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right && frame.bottom <= work.bottom,
        "the whole window lies on the work area");
  std::printf("%s\n", failures ? "failed" : "passed");
  return failures ? 1 : 0;
}

int main(int argc, char** argv) {
  const bool frameOnly = argc > 1 && std::string(argv[1]) == "--frame";
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // The window comes first, then the page inside it, then its controls one
  // by one: the banner is there before the switch or the picture.
  HWND top = nullptr, page = nullptr;
  const auto controlsMade = [&] {
    for (const int id : {kPalmSlider, kSwitch, kDeviceCommandLink, kPicture, kBanner})
      if (!GetDlgItem(page, id)) return false;
    return true;
  };
  WaitFor([&] {
    top = FindWindowW(L"OrvaneTouchpadWindow", nullptr);
    page = top ? FindWindowExW(top, nullptr, MAKEINTATOM(32770), nullptr) : nullptr;
    return page && controlsMade();
  });
  if (!page || !controlsMade()) {
    std::printf("FAILED: no page window with all its controls\n");
    return 1;
  }
  HWND toggle = GetDlgItem(page, kSwitch), palm = GetDlgItem(page, kPalmSlider);
  if (frameOnly) return CheckFrame(top, toggle);
  HWND picture = GetDlgItem(page, kPicture), banner = GetDlgItem(page, kBanner), stv = GetDlgItem(page, kStvSlider);
  HWND link = GetDlgItem(page, kDeviceCommandLink);
  DWORD process = 0;
  GetWindowThreadProcessId(top, &process);
  // Not WINEVENT_SKIPOWNPROCESS: under Wine no event arrives with it.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent, process, 0, WINEVENT_OUTOFCONTEXT);
  Check(hook != nullptr, "listening to the page's events");

  // The simulated touchpad's SmartArea is on once its settings are shown.
  const bool shown = WaitFor([&] {
    const Facts facts = ReadWindow(toggle);
    return facts.state >= 0 && (facts.state & STATE_SYSTEM_CHECKED);
  });
  const Facts before = ReadWindow(toggle);
  Print("switch", before);
  Check(shown, "the switch reads checked while on");
  Check(before.role == ROLE_SYSTEM_CHECKBUTTON, "the switch is a check box");
  Check(before.name == L"SmartArea", "the switch is named by its caption");
  Check(!before.action.empty(), "the switch has a default action");
  Check(Focusable(before), "the switch says it takes the focus");

  const Facts slider = ReadWindow(palm);
  Print("palm rejection slider", slider);
  Check(slider.role == ROLE_SYSTEM_SLIDER, "the slider is a slider");
  Check(slider.name == L"Palm rejection", "the slider is named by its caption");
  Check(slider.value == L"Level 3 of 5", "the slider reads its level");
  Check(Focusable(slider), "the slider says it takes the focus");

  const Facts area = ReadWindow(picture);
  Print("picture", area);
  Check(area.role == ROLE_SYSTEM_SLIDER, "the picture is read as a control the keys change");
  Check(area.name == L"SmartArea on the pad", "the picture is named");
  Check(area.value.find(L"15 % to 85 % across") != std::wstring::npos, "the picture's value says the area");
  Check(area.description.find(L"Arrow keys") != std::wstring::npos,
        "the picture's description says which keys edit it");
  Check(Focusable(area), "the picture says it takes the focus");

  const Facts command = ReadWindow(link);
  Print("device command link", command);
  Check(command.role == ROLE_SYSTEM_LINK, "the link is a link");
  Check(command.name == L"Run the touchpad's own command", "the link is named by its text, without the access key");
  Check(!command.action.empty(), "the link has a default action");
  Check(Focusable(command), "the link says it takes the focus");

  const Facts strip = ReadWindow(banner);
  Print("banner strip", strip);
  Check(strip.state >= 0 && !Focusable(strip), "the banner strip does not say it takes the focus");

  // The reader works the switch as Narrator's "do default action" does.
  seen.clear();
  IAccessible* object = ObjectOf(toggle);
  Check(object && SUCCEEDED(object->accDoDefaultAction(Self())), "the default action is taken");
  if (object) object->Release();
  Check(WaitFor([&] { return Saw(EVENT_OBJECT_STATECHANGE, toggle); }), "the switch announces its change");
  const Facts after = ReadWindow(toggle);
  Print("switch after its default action", after);
  Check(after.state >= 0 && !(after.state & STATE_SYSTEM_CHECKED), "the switch reads unchecked when off");

  // The device command's answer shows in the banner, which is announced.
  seen.clear();
  PostMessageW(GetDlgItem(page, kDeviceCommandLink), BM_CLICK, 0, 0);
  Check(WaitFor([&] { return Saw(EVENT_SYSTEM_ALERT, banner); }), "the banner is announced as an alert");
  IAccessible* alert = nullptr;
  VARIANT child;
  VariantInit(&child);
  AccessibleObjectFromEvent(banner, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &alert, &child);
  Facts said;
  if (alert) {
    said = ReadObject(alert);
    alert->Release();
  }
  Print("banner, from its event", said);
  Check(said.role == ROLE_SYSTEM_ALERT, "the banner is an alert");
  Check(!said.name.empty(), "the banner is named by what it says");

  // A reader sets a slider as a user's key would: the page takes it as an
  // edit. A text the slider does not hold is refused.
  Check(PutValue(stv, L"9") == E_INVALIDARG, "a level the slider does not have is refused");
  Check(PutValue(stv, L"Sensitivity") == E_INVALIDARG, "a text that is no level is refused");
  seen.clear();
  Check(PutValue(stv, L"Level 4 of 5") == S_OK, "a level text is taken");
  Check(WaitFor([&] { return Saw(EVENT_OBJECT_VALUECHANGE, stv); }), "the slider announces its new value");
  const Facts moved = ReadWindow(stv);
  Print("sensitivity slider after put_accValue", moved);
  Check(moved.value == L"Level 4 of 5", "the slider reads the level it was given");

  seen.clear();
  Check(PutValue(palm, L"2") == S_OK, "a level number is taken");
  Check(WaitFor([&] { return Saw(EVENT_OBJECT_VALUECHANGE, palm); }), "the other slider announces its new value");

  // The session ends while the user's last key still waits in the page's
  // queue, as when the page was busy: the end comes first (the system sends
  // it, and sent messages go before posted ones) and must not drop the key.
  DWORD_PTR agreed = 0;
  SendMessageTimeoutW(top, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, kWaitMs, &agreed);
  Check(agreed == TRUE, "the page agrees to the session's end");
  HANDLE app = OpenProcess(SYNCHRONIZE, FALSE, process);
  HANDLE ui = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(top, nullptr));
  Check(ui && SuspendThread(ui) != static_cast<DWORD>(-1), "the page's thread is held while the key and the end queue");
  PostMessageW(palm, WM_KEYDOWN, VK_END, 1);
  SendNotifyMessageW(top, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
  if (ui) {
    ResumeThread(ui);
    CloseHandle(ui);
  }
  const bool ended = app && WaitForSingleObject(app, kWaitMs) == WAIT_OBJECT_0;
  if (app) CloseHandle(app);
  Check(ended, "the page ends when the session ends");

  if (hook) UnhookWinEvent(hook);
  CoUninitialize();
  std::printf("reads asked again: %d\n", retries);
  std::printf("%s\n", failures ? "failed" : "passed");
  return failures ? 1 : 0;
}
