#include <memory>

#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "platform/failure.h"
#include "platform/ui/window.h"

namespace OrvaneTouchpad {

namespace {
constexpr TouchpadCommand kReads[] = {TouchpadCommand::GetUISupportFunction, TouchpadCommand::GetUserData,
                                      TouchpadCommand::GetUIDefaults};

bool IsRead(TouchpadCommand command) {
  for (TouchpadCommand read : kReads) {
    if (command == read) return true;
  }
  return false;
}
}  // namespace

uint64_t MainPage::RequestStarted(TouchpadCommand command) {
  const uint64_t ticket = ++nextTicket_;
  unanswered_.insert(ticket);
  if (command == TouchpadCommand::SetUserData) {
    unansweredWrites_.insert(ticket);
    lastWriteStarted_ = ticket;
  } else if (command == TouchpadCommand::GetUserData && !unansweredWrites_.empty()) {
    overlappedReads_.insert(ticket);
  }
  // Not cancelled: the banner only says so, and goes when the answer comes.
  GetDispatcher().RunAfter(kNotAnsweringAfter, [weak = std::weak_ptr<MainPage>(Self()), ticket] {
    auto page = weak.lock();
    if (!page || !page->unanswered_.contains(ticket)) return;
    page->overdue_.insert(ticket);
    page->UpdateBanner();
  });
  return ticket;
}

// An answer read before a write of ours reached the touchpad would put back
// what the user just changed, and the next edit would send it.
bool MainPage::TakesSettingsAnswer(uint64_t ticket) {
  const bool taken = ticket > lastWriteStarted_ && !overlappedReads_.contains(ticket);
  if (!taken) readAgainAfterWrites_ = true;
  return taken;
}

void MainPage::RequestEnded(uint64_t ticket, TouchpadCommand command, std::optional<int32_t> failure) {
  unanswered_.erase(ticket);
  unansweredWrites_.erase(ticket);
  overlappedReads_.erase(ticket);
  // An answer to a later request shows the touchpad answers again.
  overdue_.erase(overdue_.begin(), overdue_.upper_bound(ticket));
  if (present_ && ticket >= firstTicketHeard_) NoteRequestEnd(ticket, command, failure);
  if (readAgainAfterWrites_ && unansweredWrites_.empty()) {
    readAgainAfterWrites_ = false;
    RefreshSettings();
  }
  UpdateBanner();
}

void MainPage::NoteRequestEnd(uint64_t ticket, TouchpadCommand command, std::optional<int32_t> failure) {
  LatestEnd& latest = latestEnds_[command];
  if (ticket < latest.ticket) return;
  latest = {ticket, failure};
  if (IsRead(command)) return;
  // No control may claim a value the touchpad does not hold; and after a
  // write that may have switched the touchpad on, the page shows it is on.
  const bool mayHaveSwitchedOn = command == TouchpadCommand::SetUserData && causes_.touchpadOff;
  if (failure || mayHaveSwitchedOn) RefreshSettings();
  if (!failure && command == TouchpadCommand::DeviceCommand) ConfirmDeviceCommand();
  if (!failure && command == TouchpadCommand::SetUserData && ticket == resetWrite_) ConfirmReset(resetSwitchesOn_);
}

void MainPage::RefreshSettings() {
  if (!present_) return;
  RequestReadSettings(Self());
}

void MainPage::OnWindowReactivated() {
  // Before the first showing the start-up sequence is still at work.
  if (settingsShown_) RefreshSettings();
}

void MainPage::ScheduleRead() {
  GetDispatcher().RunAfter(kReadEvery, [weak = std::weak_ptr<MainPage>(Self())] {
    if (auto page = weak.lock()) page->OnReadTimer();
  });
}

void MainPage::OnReadTimer() {
  if (ReadIsDue()) RefreshSettings();
  ScheduleRead();
}

// One read at a time, none while the user cannot see the page or drags the
// SmartArea, and none while a request waits: a touchpad that stopped
// answering is not sent more.
bool MainPage::ReadIsDue() const {
  auto window = window_.lock();
  return present_ && settingsShown_ && unanswered_.empty() && !DragState.dragging && window && window->IsShown();
}

// The result of what the user did last replaces the one before: an older
// link failure must not hide a later confirmation.
void MainPage::OnSettingsLaunched(bool launched) {
  causes_.noSettingsProgram = !launched;
  if (!launched) causes_.commandSent = causes_.resetDone = false;
  UpdateBanner();
}

// A success shows no banner, but the device command and a reset have
// nothing else to show that they went through: a short confirmation that
// hides itself.
void MainPage::ConfirmDeviceCommand() {
  causes_.noSettingsProgram = causes_.resetDone = false;
  causes_.commandSent = true;
  EndConfirmationLater();
}

void MainPage::ConfirmReset(bool switchedOn) {
  causes_.noSettingsProgram = causes_.commandSent = false;
  causes_.resetDone = true;
  causes_.resetSwitchedOn = switchedOn;
  EndConfirmationLater();
}

void MainPage::EndConfirmationLater() {
  const uint64_t confirmation = ++confirmation_;
  GetDispatcher().RunAfter(kConfirmationFor, [weak = std::weak_ptr<MainPage>(Self()), confirmation] {
    auto page = weak.lock();
    if (!page || page->confirmation_ != confirmation) return;
    page->causes_.commandSent = page->causes_.resetDone = false;
    page->UpdateBanner();
  });
}

// The window's first showing waits for the start-up to come to the settings,
// or to why there are none, so that its first frame shows that.
void MainPage::TellWindowOnceSettled(const std::optional<BannerChoice>& choice) {
  if (startupSettled_) return;
  if (choice && (choice->message == platform::ui::BannerMessage::LookingForTouchpad ||
                 choice->message == platform::ui::BannerMessage::ReadingSettings)) {
    return;
  }
  startupSettled_ = true;
  if (auto window = window_.lock()) window->ContentReady();
}

void MainPage::UpdateBanner() {
  causes_.notAnswering = !overdue_.empty();
  causes_.reading = present_ && !settingsShown_;
  causes_.readFailure.reset();
  for (TouchpadCommand read : kReads) {
    if (!causes_.readFailure) causes_.readFailure = latestEnds_[read].failure;
  }
  causes_.writeFailure = latestEnds_[TouchpadCommand::SetUserData].failure;
  causes_.commandFailure = latestEnds_[TouchpadCommand::DeviceCommand].failure;
  const std::optional<BannerChoice> choice = ChooseBanner(causes_);
  TellWindowOnceSettled(choice);
  if (choice == shownBanner_) return;
  shownBanner_ = choice;
  if (!choice) return StatusBanner->Hide();
  StatusBanner->Show(choice->message, choice->failure ? platform::FailureText(*choice->failure) : std::string());
}

}  // namespace OrvaneTouchpad
