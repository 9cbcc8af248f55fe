#include <algorithm>
#include <cerrno>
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

// A request the touchpad left unanswered until the transport gave up: the
// touchpad is not answering, which is not a refusal of what was sent.
bool IsTimeout(int32_t code) {
  using namespace platform::failure;
  constexpr uint32_t kWaitTimeout = 258, kSemTimeout = 121, kTimeout = 1460;
  switch (CategoryOf(code)) {
    case Category::Errno:
      return NumberOf(code) == ETIMEDOUT;
    case Category::Windows:
      return NumberOf(code) == kWaitTimeout || NumberOf(code) == kSemTimeout || NumberOf(code) == kTimeout;
    default:
      return false;
  }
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
  WatchForAnswers();
  return ticket;
}

// The touchpad is not answering when nothing has come from it for a while
// with requests out. Counted from its last answer, not from each request's
// start: a slow driver answering its queue one at a time keeps answering.
// Nothing is cancelled: the banner only says so, and goes with the next answer.
void MainPage::WatchForAnswers() {
  GetDispatcher().RunAfter(kNotAnsweringAfter, [weak = std::weak_ptr<MainPage>(Self()), answers = answers_] {
    auto page = weak.lock();
    if (!page || page->answers_ != answers || page->unanswered_.empty()) return;
    if (page->overdue_.empty()) page->overdueSince_ = ++page->causeClock_;
    page->overdue_.insert(page->unanswered_.begin(), page->unanswered_.end());
    page->UpdateBanner();
  });
}

// An answer read before a write of ours reached the touchpad would put back
// what the user just changed, and the next edit would send it.
bool MainPage::TakesSettingsAnswer(uint64_t ticket) {
  answering_ = ticket;
  if (ticket == cycleRead_) return true;
  // An edit waits on the controls for its cycle's own read, which is fresher.
  if (writeStage_ != WriteStage::Idle) return false;
  const bool taken = ticket > lastWriteStarted_ && !overlappedReads_.contains(ticket);
  if (!taken) readAgainAfterWrites_ = true;
  return taken;
}

void MainPage::RequestEnded(uint64_t ticket, TouchpadCommand command, std::optional<int32_t> failure) {
  unanswered_.erase(ticket);
  unansweredWrites_.erase(ticket);
  overlappedReads_.erase(ticket);
  answering_ = 0;
  const bool timedOut = failure && IsTimeout(*failure);
  // An answer to a later request shows the touchpad answers again; a time-out
  // shows it does not, until a request of the same kind succeeds (the reads
  // count as one kind) or a Retry.
  if (!timedOut) {
    ++answers_;
    overdue_.clear();
    if (!unanswered_.empty()) WatchForAnswers();
  }
  if (overdue_.empty()) overdueSince_.reset();
  if (present_ && ticket >= firstTicketHeard_) {
    const TouchpadCommand kind = IsRead(command) ? TouchpadCommand::GetUserData : command;
    if (!failure) timedOut_.erase(kind);
    if (timedOut && !timedOut_.contains(kind)) timedOut_[kind] = ++causeClock_;
    NoteRequestEnd(ticket, command, failure);
    EndWriteCycle(ticket, failure);
  }
  if (readAgainAfterWrites_ && unansweredWrites_.empty()) {
    readAgainAfterWrites_ = false;
    RefreshSettings();
  }
  UpdateBanner();
}

void MainPage::NoteRequestEnd(uint64_t ticket, TouchpadCommand command, std::optional<int32_t> failure) {
  LatestEnd& latest = latestEnds_[command];
  if (ticket < latest.ticket) return;
  const bool timedOut = failure && IsTimeout(*failure);
  // A time-out neither ends an earlier failure nor is one of its own.
  if (!timedOut) latest = {ticket, failure, failure ? ++causeClock_ : 0};
  if (IsRead(command)) return;
  // No control may claim a value the touchpad does not hold; and after a
  // write that may have switched the touchpad on, the page shows it is on.
  const bool mayHaveSwitchedOn = command == TouchpadCommand::SetUserData && causes_.touchpadOff.has_value();
  if (failure || mayHaveSwitchedOn) RefreshSettings();
  if (!failure && command == TouchpadCommand::DeviceCommand) ConfirmDeviceCommand();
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

void MainPage::OnSettingsLaunched(bool launched) {
  causes_.noSettingsProgram = !launched;
  const uint64_t notice = ++notice_;
  if (!launched) {
    GetDispatcher().RunAfter(kNoticeFor, [weak = std::weak_ptr<MainPage>(Self()), notice] {
      auto page = weak.lock();
      if (!page || page->notice_ != notice) return;
      page->causes_.noSettingsProgram = false;
      page->UpdateBanner();
    });
  }
  UpdateBanner();
}

// A notice has been seen once the user goes on: it does not stay, nor come
// back when a newer message goes.
void MainPage::NoteUserAction() {
  causes_.noSettingsProgram = false;
  causes_.commandSent = false;
  causes_.resetDone = false;
  causes_.valueOutOfRange = false;
  ++notice_;
  ++confirmation_;
}

// A success shows no banner, but the device command and a reset have
// nothing else to show that they went through: a short confirmation that
// hides itself. The newest result replaces an older one.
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
  causes_.notAnswering.reset();
  auto noteSince = [this](uint64_t since) {
    if (!causes_.notAnswering || since < *causes_.notAnswering) causes_.notAnswering = since;
  };
  if (overdueSince_) noteSince(*overdueSince_);
  for (const auto& [kind, since] : timedOut_) noteSince(since);
  causes_.reading = present_ && !settingsShown_;
  auto failureOf = [this](TouchpadCommand command) -> std::optional<BannerFailure> {
    const LatestEnd& latest = latestEnds_[command];
    if (!latest.failure) return std::nullopt;
    return BannerFailure{*latest.failure, latest.since};
  };
  causes_.readFailure.reset();
  for (TouchpadCommand read : kReads) {
    if (!causes_.readFailure) causes_.readFailure = failureOf(read);
  }
  causes_.writeFailure = failureOf(TouchpadCommand::SetUserData);
  causes_.commandFailure = failureOf(TouchpadCommand::DeviceCommand);
  // A failure a newer state of the touchpad has spoken over is done with: it
  // does not come back when that state ends.
  uint64_t newestState = 0;
  for (const auto& since : {causes_.notAnswering, causes_.biosLocked, causes_.touchpadOff}) {
    if (since) newestState = std::max(newestState, *since);
  }
  for (auto& [command, latest] : latestEnds_) {
    if (latest.failure && latest.since < newestState) latest.failure.reset();
  }
  for (std::optional<BannerFailure>* failure : {&causes_.readFailure, &causes_.writeFailure, &causes_.commandFailure}) {
    if (*failure && (*failure)->since < newestState) failure->reset();
  }
  const std::optional<BannerChoice> choice = ChooseBanner(causes_);
  TellWindowOnceSettled(choice);
  if (choice == shownBanner_) return;
  shownBanner_ = choice;
  if (!choice) return StatusBanner->Hide();
  StatusBanner->Show(choice->message, choice->failure ? platform::FailureText(*choice->failure) : std::string());
}

}  // namespace OrvaneTouchpad
