/*
 * Makes one control readable to assistive programs by subclassing its window and answering
 * WM_GETOBJECT with a hand-written IAccessible. The server holds the callbacks and one reference
 * to an Object, made at the first request. Clients add references of their own, so an Object can
 * outlive its server. Answers are put together at the time of the call from the facts callback and
 * the window's current state. When the window or the server goes, whichever is first, Release
 * detaches the Object, and calls that need the control then fail as not connected. Notify and
 * Announce go the other way and tell listeners of changes.
 */
#include <windows.h>
// Defines IID_IAccessible here: the import library of oleacc.dll names a
// function thunk IID_IAccessible, which a link can take for the GUID.
#include <initguid.h>
// After initguid.h.
#include <commctrl.h>

#include <utility>

#include "backends/win32/accessible_object.h"

namespace platform::win32 {

// One control's IAccessible, with no children of its own. Every read asks
// the server for the facts of the moment; after Detach every call fails.
class AccessibleServer::Object final : public IAccessible {
 public:
  explicit Object(AccessibleServer* server) : server_(server) {}
  void Detach() { server_ = nullptr; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    // The three interfaces form a single inheritance chain, so one pointer serves them all and a
    // client comparing IUnknown pointers sees one identity.
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    // Kept in a local because references_ no longer exists once the object has deleted itself.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: readers use the vtable.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  STDMETHODIMP get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    // The parent is the system's standard object for this same window, which leads clients on to
    // the rest of the window tree.
    return CreateStdAccessibleObject(server_->control_, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent));
  }
  STDMETHODIMP get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return Alive() ? S_OK : CO_E_OBJNOTCONNECTED;
  }
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT self = Self(child);
    // Even a valid CHILDID_SELF names the control and not a child, so a live object answers
    // E_INVALIDARG for any id.
    return FAILED(self) ? self : E_INVALIDARG;
  }
  STDMETHODIMP get_accName(VARIANT child, BSTR* out) override { return Text(child, out, &AccessibleFacts::name); }
  STDMETHODIMP get_accValue(VARIANT child, BSTR* out) override { return Text(child, out, &AccessibleFacts::value); }
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* out) override {
    return Text(child, out, &AccessibleFacts::description);
  }
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* out) override {
    return Text(child, out, &AccessibleFacts::defaultAction);
  }
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    if (const HRESULT self = Self(child); FAILED(self)) return self;
    V_VT(out) = VT_I4;
    V_I4(out) = server_->facts_().role;
    return S_OK;
  }
  STDMETHODIMP get_accState(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    // Cleared before the checks, so a failing call still leaves the caller a valid empty VARIANT.
    VariantInit(out);
    if (const HRESULT self = Self(child); FAILED(self)) return self;
    HWND control = server_->control_;
    long state = server_->facts_().state;
    // A strip that only holds a button, or a text, never takes the focus.
    if (GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP) state |= STATE_SYSTEM_FOCUSABLE;
    if (!IsWindowVisible(control)) state |= STATE_SYSTEM_INVISIBLE;
    // This has to follow the tab stop test, whose bit it takes back. A visible, disabled tab stop
    // with no state of its own first gets 0x100000 and ends as 0x1, unavailable and not focusable.
    if (!IsWindowEnabled(control)) state = (state | STATE_SYSTEM_UNAVAILABLE) & ~STATE_SYSTEM_FOCUSABLE;
    // GetFocus sees only the focus of the calling thread's message queue, so this holds only on
    // the control's own thread.
    if (GetFocus() == control) state |= STATE_SYSTEM_FOCUSED;
    V_VT(out) = VT_I4;
    V_I4(out) = state;
    return S_OK;
  }
  STDMETHODIMP get_accHelp(VARIANT, BSTR* out) override { return None(out); }
  STDMETHODIMP get_accHelpTopic(BSTR* out, VARIANT, long*) override { return None(out); }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT, BSTR* out) override { return None(out); }
  STDMETHODIMP get_accFocus(VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    // S_FALSE with the VARIANT left empty says that the focus is elsewhere; it is not an error.
    if (GetFocus() != server_->control_) return S_FALSE;
    V_VT(out) = VT_I4;
    V_I4(out) = CHILDID_SELF;
    return S_OK;
  }
  STDMETHODIMP get_accSelection(VARIANT* out) override {
    if (out) VariantInit(out);
    return DISP_E_MEMBERNOTFOUND;
  }
  STDMETHODIMP accSelect(long flags, VARIANT child) override {
    if (const HRESULT self = Self(child); FAILED(self)) return self;
    // The selection flags are accepted and have no effect, as there are no children to select.
    if (flags & SELFLAG_TAKEFOCUS) SetFocus(server_->control_);
    return S_OK;
  }
  STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    if (const HRESULT self = Self(child); FAILED(self)) return self;
    // Screen coordinates of the whole window, borders included. Edges at 100 and 180 give a left
    // of 100 and a width of 80.
    RECT box{};
    GetWindowRect(server_->control_, &box);
    *left = box.left, *top = box.top, *width = box.right - box.left, *height = box.bottom - box.top;
    return S_OK;
  }
  STDMETHODIMP accNavigate(long, VARIANT, VARIANT* out) override {
    if (out) VariantInit(out);
    return DISP_E_MEMBERNOTFOUND;
  }
  STDMETHODIMP accHitTest(long x, long y, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    RECT box{};
    GetWindowRect(server_->control_, &box);
    // The right and bottom edges are outside: in a box from 100 to 180, x = 179 hits and x = 180
    // does not.
    if (!PtInRect(&box, POINT{x, y})) return S_FALSE;
    V_VT(out) = VT_I4;
    V_I4(out) = CHILDID_SELF;
    return S_OK;
  }
  STDMETHODIMP accDoDefaultAction(VARIANT child) override {
    if (const HRESULT self = Self(child); FAILED(self)) return self;
    if (!server_->defaultAction_) return DISP_E_MEMBERNOTFOUND;
    // Runs inside the client's call, which returns only when the action has finished.
    server_->defaultAction_();
    return S_OK;
  }
  STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
    if (const HRESULT self = Self(child); FAILED(self)) return self;
    // A control without a setter reports the operation as not implemented, whether it is enabled
    // or not.
    if (!server_->setValue_) return E_NOTIMPL;
    if (!IsWindowEnabled(server_->control_)) return E_ACCESSDENIED;
    // A null BSTR is a valid empty string. Taking the length from the BSTR keeps any embedded null
    // characters.
    const std::wstring text = value ? std::wstring(value, SysStringLen(value)) : std::wstring();
    return server_->setValue_(text) ? S_OK : E_INVALIDARG;
  }

 private:
  // Private, so that the object can be destroyed only through its reference count.
  ~Object() = default;
  bool Alive() const { return server_ && IsWindow(server_->control_); }
  // The common gate of the methods that take a child id. The connection is tested first, so a
  // detached object gives CO_E_OBJNOTCONNECTED whatever the id; after that, only CHILDID_SELF held
  // as a VT_I4 passes.
  HRESULT Self(const VARIANT& child) const {
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    return V_VT(&child) == VT_I4 && V_I4(&child) == CHILDID_SELF ? S_OK : E_INVALIDARG;
  }
  HRESULT Text(const VARIANT& child, BSTR* out, std::wstring AccessibleFacts::*field) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (const HRESULT self = Self(child); FAILED(self)) return self;
    // The facts are a temporary, so the chosen field is copied out before they are destroyed. An
    // empty field is reported as a property the control does not have.
    const std::wstring text = server_->facts_().*field;
    if (text.empty()) return DISP_E_MEMBERNOTFOUND;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT None(BSTR* out) {
    if (out) *out = nullptr;
    return DISP_E_MEMBERNOTFOUND;
  }

  // The first reference belongs to the server's object_ and is given up in
  // AccessibleServer::Release.
  LONG references_ = 1;
  // Not owned. Null after Detach, which is why methods test Alive before using it.
  AccessibleServer* server_;
};

AccessibleServer::AccessibleServer(HWND control, std::function<AccessibleFacts()> facts,
                                   std::function<void()> defaultAction,
                                   std::function<bool(const std::wstring&)> setValue)
    : control_(control),
      facts_(std::move(facts)),
      defaultAction_(std::move(defaultAction)),
      setValue_(std::move(setValue)) {
  // The window keeps this address as subclass data, so the server has to stay where it is until
  // the subclass is removed.
  SetWindowSubclass(control_, Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
}

AccessibleServer::~AccessibleServer() {
  // The subclass goes first, so no WM_GETOBJECT can create another Object once Release has begun.
  // After WM_NCDESTROY control_ is null and the subclass is already gone.
  if (control_) RemoveWindowSubclass(control_, Subclass, 0);
  Release();
}

void AccessibleServer::Release() {
  if (!object_) return;
  // Detached before the disconnect because clients inside this process may hold the object
  // directly, without a proxy. Their later calls then find no server. The object itself lives
  // until the last of them releases it.
  object_->Detach();
  // Readers in other processes hold proxies: cut them off.
  CoDisconnectObject(static_cast<IAccessible*>(object_), 0);
  object_->Release();
  object_ = nullptr;
}

void AccessibleServer::Notify(DWORD event) const {
  // These ids match the ones that Subclass and Self answer to, so a listener that follows the
  // event arrives at this control's Object.
  if (control_) NotifyWinEvent(event, control_, OBJID_CLIENT, CHILDID_SELF);
}

namespace {
// UI Automation's notification event, from Windows 10 (1709) on; looked up
// at run time so the program still starts where it is missing (and under
// Wine, which has none). The provider is the window's host provider, which
// is all the event needs to find the window.
using HostProviderFromWindow = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotification = HRESULT(WINAPI*)(IUnknown*, int kind, int processing, BSTR text, BSTR activity);
constexpr int kNotificationKindOther = 4, kNotificationMostRecentImportant = 1;

bool RaiseUiaNotification(HWND window, const std::wstring& text) {
  // The library and both functions are looked up once and kept for the life of the process; a
  // failed lookup is remembered too. Only the system folder is searched.
  static const HMODULE core = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!core) return false;
  static const auto host = reinterpret_cast<HostProviderFromWindow>(
      reinterpret_cast<void*>(GetProcAddress(core, "UiaHostProviderFromHwnd")));
  static const auto raise =
      reinterpret_cast<RaiseNotification>(reinterpret_cast<void*>(GetProcAddress(core, "UiaRaiseNotificationEvent")));
  if (!host || !raise) return false;
  IUnknown* provider = nullptr;
  if (FAILED(host(window, &provider)) || !provider) return false;
  BSTR said = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  BSTR activity = SysAllocString(L"OrvaneTouchpadStatus");
  const HRESULT raised = raise(provider, kNotificationKindOther, kNotificationMostRecentImportant, said, activity);
  // The event call does not take over the strings or the provider, so they are released here
  // whether it succeeded or not.
  SysFreeString(said);
  SysFreeString(activity);
  provider->Release();
  return SUCCEEDED(raised);
}
}  // namespace

bool AccessibleServer::Announce(const std::wstring& text) const {
  if (!control_) return false;
  // True means the text itself was delivered. The alert below carries no text, so a listener has
  // to ask the object for it, and the false result tells the caller so.
  if (RaiseUiaNotification(control_, text)) return true;
  Notify(EVENT_SYSTEM_ALERT);
  return false;
}

LRESULT CALLBACK AccessibleServer::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
  auto* self = reinterpret_cast<AccessibleServer*>(data);
  switch (message) {
    // OBJID_CLIENT is -4. Without sign extension a 64-bit lParam holds 4294967292, which would not
    // compare equal; cut to 32 bits, both forms give -4.
    case WM_GETOBJECT:
      // Wine does not sign-extend the object id.
      if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) break;
      if (!self->object_) self->object_ = new Object(self);
      // The result carries a reference of its own, so object_ keeps its one and serves later
      // requests. It must be returned as it is, without going on to DefSubclassProc.
      return LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(self->object_));
    case WM_NCDESTROY:
      // This is the window's last message. Clearing control_ afterwards makes the destructor,
      // Notify and Announce leave the dead handle alone.
      RemoveWindowSubclass(window, Subclass, 0);
      self->Release();
      self->control_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace platform::win32
