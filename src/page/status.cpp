#include <memory>

#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "platform/failure.h"

namespace OrvaneTouchpad {

namespace {
bool IsRead(TouchpadCommand command) {
  return command == TouchpadCommand::GetUserData || command == TouchpadCommand::GetUIDefaults ||
         command == TouchpadCommand::GetUISupportFunction;
}
}  // namespace

uint64_t MainPage::RequestStarted(TouchpadCommand) {
  const uint64_t ticket = ++nextTicket_;
  unanswered_.insert(ticket);
  // Not cancelled: the banner only says so, and goes when the answer comes.
  GetDispatcher().RunAfter(kNotAnsweringAfter, [weak = std::weak_ptr<MainPage>(Self()), ticket] {
    auto page = weak.lock();
    if (!page || !page->unanswered_.contains(ticket)) return;
    page->overdue_.insert(ticket);
    page->UpdateBanner();
  });
  return ticket;
}

void MainPage::RequestEnded(uint64_t ticket, TouchpadCommand command, std::optional<int32_t> failure) {
  unanswered_.erase(ticket);
  // An answer to a later request shows the touchpad answers again.
  overdue_.erase(overdue_.begin(), overdue_.upper_bound(ticket));
  // A request to a touchpad that has gone tells nothing more than its going.
  if (!present_ || ticket < firstTicketOfTouchpad_) return UpdateBanner();
  if (failure) {
    if (IsRead(command)) {
      causes_.readFailure = failure;
    } else {
      (command == TouchpadCommand::SetUserData ? causes_.writeFailure : causes_.commandFailure) = failure;
      // No control may claim a value the touchpad does not hold.
      RefreshSettings();
    }
  } else if (command == TouchpadCommand::SetUserData) {
    causes_.writeFailure.reset();
  } else if (command == TouchpadCommand::DeviceCommand) {
    causes_.commandFailure.reset();
    ConfirmDeviceCommand();
  }
  UpdateBanner();
}

void MainPage::RefreshSettings() {
  if (!present_) return;
  RequestReadSettings(Self());
}

void MainPage::OnWindowReactivated() {
  // Before the first showing the start-up sequence is still at work.
  if (settingsShown_) RefreshSettings();
}

void MainPage::OnSettingsLaunched(bool launched) {
  causes_.noSettingsProgram = !launched;
  UpdateBanner();
}

// A success shows no banner, but the device command has nothing else to show
// that it went through: a short confirmation that hides itself.
void MainPage::ConfirmDeviceCommand() {
  causes_.commandSent = true;
  const uint64_t confirmation = ++confirmation_;
  GetDispatcher().RunAfter(kConfirmationFor, [weak = std::weak_ptr<MainPage>(Self()), confirmation] {
    auto page = weak.lock();
    if (!page || page->confirmation_ != confirmation) return;
    page->causes_.commandSent = false;
    page->UpdateBanner();
  });
}

void MainPage::UpdateBanner() {
  causes_.notAnswering = !overdue_.empty();
  const std::optional<BannerChoice> choice = ChooseBanner(causes_);
  if (choice == shownBanner_) return;
  shownBanner_ = choice;
  if (!choice) return StatusBanner->Hide();
  StatusBanner->Show(choice->message, choice->failure ? platform::FailureText(*choice->failure) : std::string());
}

}  // namespace OrvaneTouchpad
