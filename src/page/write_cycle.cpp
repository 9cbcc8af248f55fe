#include <utility>

#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"

namespace OrvaneTouchpad {

// Every write carries all eight values: one built on an older read would put
// back a value changed elsewhere since. So an edit waits for a fresh read and
// goes on top of it; the cost is one read per write, not per edit, since the
// edits made while a cycle is out all join the next write.
void MainPage::Edit(const PendingEdit& edit) {
  NoteUserAction();
  pending_.Merge(edit);
  // A read the touchpad holds on to would keep the edit for as long: a
  // fresh one goes past it, and the held one's answer is no longer taken.
  if (writeStage_ == WriteStage::Idle || (writeStage_ == WriteStage::Reading && cycleReadStale_)) StartWriteCycle();
  UpdateBanner();
}

void MainPage::StartWriteCycle() {
  if (!present_ || pending_.Empty()) return;
  writeStage_ = WriteStage::Reading;
  const uint64_t before = nextTicket_;
  RequestReadSettings(Self());
  cycleRead_ = nextTicket_ != before ? nextTicket_ : 0;
  cycleReadStale_ = false;
  if (!cycleRead_) return;
  GetDispatcher().RunAfter(kCycleReadStaleAfter, [weak = std::weak_ptr<MainPage>(Self()), read = cycleRead_] {
    auto page = weak.lock();
    if (!page || page->cycleRead_ != read) return;
    page->cycleReadStale_ = true;
    // Edits are waiting on it: they go on a fresh read now, at most one a
    // period while the touchpad holds its reads.
    if (!page->pending_.Empty()) page->StartWriteCycle();
  });
}

// The cycle's read or write has ended.
void MainPage::EndWriteCycle(uint64_t ticket, std::optional<int32_t> failure) {
  if (ticket == cycleRead_) {
    cycleRead_ = 0;
    // A lock read meanwhile refuses every edit: none is sent.
    if (failure || !TouchpadSettings.Current.uBIOS_TP_Status) {
      writeStage_ = WriteStage::Idle;
      pending_ = {};
      resetAwaited_ = false;
      ShowLastRead();
      return;
    }
    writeStage_ = WriteStage::Writing;
    pending_ = {};
    resetInWrite_ = std::exchange(resetAwaited_, false);
    written_ = TouchpadSettings.Current;
    const uint64_t before = nextTicket_;
    RequestWriteSettings(Self());
    cycleWrite_ = nextTicket_ != before ? nextTicket_ : 0;
    if (!cycleWrite_) writeStage_ = WriteStage::Idle;
    return;
  }
  if (ticket != cycleWrite_) return;
  cycleWrite_ = 0;
  writeStage_ = WriteStage::Idle;
  if (std::exchange(resetInWrite_, false) && !failure) ConfirmReset(resetSwitchesOn_);
  if (failure) {
    // What the touchpad did not take is not shown, nor sent again.
    pending_ = {};
    ShowLastRead();
    return;
  }
  lastRead_ = written_;
  StartWriteCycle();
}

void MainPage::ForgetWriteCycle() {
  writeStage_ = WriteStage::Idle;
  pending_ = {};
  cycleRead_ = cycleWrite_ = 0;
  resetAwaited_ = resetInWrite_ = false;
}

void MainPage::ShowLastRead() {
  if (!settingsShown_) return;
  TouchpadSettings.Current = lastRead_;
  ShowCurrent();
}

}  // namespace OrvaneTouchpad
