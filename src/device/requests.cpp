#include "device/requests.h"

#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "device/touchpad_settings.h"
#include "device/transfer_format.h"
#include "platform/buffer.h"
#include "platform/custom_device.h"
#include "platform/failure.h"

namespace OrvaneTouchpad {
namespace {

using platform::AsyncResult;
using platform::Buffer;
using platform::CustomDevice;
using platform::FailureException;

// Stores a decoded answer and runs the page update that goes with it.
using TakeAnswer = void (*)(TouchpadPage& page, uint64_t ticket, std::span<const uint8_t> answer);

// What sets one request apart from the others; the three steps are shared.
struct RequestKind {
  TouchpadCommand command;
  TakeAnswer takeAnswer = nullptr;  // nullptr: the answer is not read
  size_t answerSize = 0;            // the bytes takeAnswer decodes
  // A write compares with the defaults as soon as it is out, not when answered.
  bool compareAfterSend = false;
  // The page hears that the feature bitmasks are unknown.
  bool featuresUnknownOnFailure = false;
};

const RequestKind kWriteSettings{.command = TouchpadCommand::SetUserData, .compareAfterSend = true};

const RequestKind kReadSettings{.command = TouchpadCommand::GetUserData,
                                .takeAnswer =
                                    [](TouchpadPage& page, uint64_t ticket, std::span<const uint8_t> answer) {
                                      if (!page.TakesSettingsAnswer(ticket)) return;
                                      TouchpadSettings.Current = WithMarginsOnPad(DecodeUserData(answer));
                                      page.ShowSettings();
                                    },
                                .answerSize = UserDataAnswerSize};

const RequestKind kUIFunctions{.command = TouchpadCommand::GetUISupportFunction,
                               .takeAnswer =
                                   [](TouchpadPage& page, uint64_t, std::span<const uint8_t> answer) {
                                     const UIFunctions functions = DecodeUIFunctions(answer);
                                     TouchpadSettings.TPUISupportFunction = functions.TPUISupportFunction;
                                     TouchpadSettings.PSUITSupportFunction = functions.PSUITSupportFunction;
                                     page.ApplyUIFunctions();
                                   },
                               .answerSize = UIFunctionsAnswerSize,
                               .featuresUnknownOnFailure = true};

const RequestKind kUIDefaults{.command = TouchpadCommand::GetUIDefaults,
                              .takeAnswer =
                                  [](TouchpadPage& page, uint64_t, std::span<const uint8_t> answer) {
                                    TouchpadSettings.Defaults = WithMarginsOnPad(DecodeUserData(answer));
                                    page.DefaultsDecoded();
                                  },
                              .answerSize = UserDataAnswerSize};

const RequestKind kDeviceCommand{.command = TouchpadCommand::DeviceCommand};

void FinishStep(TouchpadPage& page, const RequestKind& kind, uint64_t ticket, const Buffer& buffer,
                AsyncResult<uint32_t> sent) {
  std::optional<int32_t> failure;
  try {
    const uint32_t answered = sent.Get();
    // Bytes past the answer still hold the request: decoding them would show
    // zeros as if the driver had sent them.
    if (kind.takeAnswer && answered < kind.answerSize) {
      platform::ThrowFailure(platform::failure::FromErrno(EPROTO), "answer shorter than its fields");
    }
    if (kind.takeAnswer) kind.takeAnswer(page, ticket, buffer.Bytes());
  } catch (const FailureException& error) {
    if (kind.featuresUnknownOnFailure) page.FeaturesUnknown();
    failure = error.Code();
  }
  page.RequestEnded(ticket, kind.command, failure);
}

void SendStep(const std::shared_ptr<TouchpadPage>& page, const RequestKind& kind, uint64_t ticket,
              AsyncResult<std::shared_ptr<CustomDevice>> opened) {
  try {
    const std::shared_ptr<CustomDevice> device = opened.Get();
    if (!device) platform::ThrowFailure(platform::failure::kDeviceNotFound, "the open yielded no device");

    auto buffer = std::make_shared<Buffer>(TransferBufferSize);
    buffer->SetLength(TransferBufferSize);
    const bool carriesSettings = kind.command == TouchpadCommand::SetUserData;
    // A write sends Current as it is now, edits made since its start included.
    BuildRequest(buffer->Bytes(), kind.command,
                 carriesSettings ? std::optional(TouchpadSettings.Current) : std::nullopt);

    device->SendIOControlAsync(TouchpadControlCode(), buffer, buffer)
        .Then(page->UiDispatcher(), [page, kind = &kind, ticket, buffer](AsyncResult<uint32_t> sent) {
          FinishStep(*page, *kind, ticket, *buffer, std::move(sent));
        });
    if (kind.compareAfterSend) page->ResetBtnControl();
  } catch (const FailureException& error) {
    // The request ends here, without effect on the state.
    page->RequestEnded(ticket, kind.command, error.Code());
  }
}

// Returns a handle that completes once the send step has run, or at once when
// no open could be started. Every started request that ends tells the page.
platform::AsyncAction StartRequest(const std::shared_ptr<TouchpadPage>& page, const RequestKind& kind) {
  auto operation = platform::MakeAsyncOperation<void>();
  platform::AsyncAction sendStepRun = operation.first;
  platform::AsyncCompleter<void> completer = operation.second;
  const std::string deviceId = TouchpadSettings.DeviceId;
  if (deviceId.empty()) {
    completer.Complete();
    return sendStepRun;
  }
  const uint64_t ticket = page->RequestStarted(kind.command);
  try {
    CustomDevice::FromIdAsync(deviceId, platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
        .Then(page->UiDispatcher(),
              [page, kind = &kind, ticket, completer](AsyncResult<std::shared_ptr<CustomDevice>> opened) {
                SendStep(page, *kind, ticket, std::move(opened));
                completer.Complete();
              });
  } catch (const FailureException& error) {
    completer.Complete();
    page->RequestEnded(ticket, kind.command, error.Code());
  }
  return sendStepRun;
}

}  // namespace

platform::AsyncAction RequestWriteSettings(const std::shared_ptr<TouchpadPage>& page) {
  return StartRequest(page, kWriteSettings);
}
platform::AsyncAction RequestReadSettings(const std::shared_ptr<TouchpadPage>& page) {
  return StartRequest(page, kReadSettings);
}
platform::AsyncAction RequestUIFunctions(const std::shared_ptr<TouchpadPage>& page) {
  return StartRequest(page, kUIFunctions);
}
platform::AsyncAction RequestUIDefaults(const std::shared_ptr<TouchpadPage>& page) {
  return StartRequest(page, kUIDefaults);
}
platform::AsyncAction RequestDeviceCommand(const std::shared_ptr<TouchpadPage>& page) {
  return StartRequest(page, kDeviceCommand);
}

void StartStartupRequests(const std::shared_ptr<TouchpadPage>& page) {
  RequestUIFunctions(page);
  // Each next step waits only until the previous request is out, not answered.
  RequestReadSettings(page).Then(page->UiDispatcher(), [page](AsyncResult<void>) {
    RequestUIDefaults(page).Then(page->UiDispatcher(), [page](AsyncResult<void>) { page->ResetBtnControl(); });
  });
}

}  // namespace OrvaneTouchpad
