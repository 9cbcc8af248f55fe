/*
 * Builds request buffers for the touchpad driver and turns its answers back into UserData and
 * UIFunctions. Byte positions are left to the protocol codec: an indexed array, UserValues, stands
 * between it and the named fields, and ForEachField maps between array and fields in both
 * directions. A write goes through ValuesOf, WritableFrom and PutWritableSettings; a read goes
 * through ReadUserValues and DataOf. A buffer too short for its command or answer ends in an
 * exception, not in a partial result.
 */
#include "device/transfer_format.h"

#include <algorithm>
#include <type_traits>

#include "platform/failure.h"
#include "protocol/touchpad_values.h"
#include "protocol/value_codec.h"

namespace OrvaneTouchpad {
namespace {

constexpr int32_t kPadExtent = touchpad_protocol::kMarginScale;

// Each field of UserData beside the index of its value in the driver's
// answer: the one place the two meet.
template <class Data, class Visit>
void ForEachField(Data& data, Visit visit) {
  using namespace touchpad_protocol;
  // Data is const UserData when fields are read and plain UserData when they are filled, so one
  // list serves both ways. A field missing here would leave its value 0 in ValuesOf and its
  // default in DataOf.
  visit(kPalmLevel, data.Palm_Level);
  visit(kStvLevel, data.STV_Level);
  visit(kSmartAreaEnable, data.SmartArea_Enable);
  visit(kSmartAreaUp, data.SmartArea_Up_range);
  visit(kSmartAreaDown, data.SmartArea_Down_range);
  visit(kSmartAreaLeft, data.SmartArea_Left_range);
  visit(kSmartAreaRight, data.SmartArea_Right_range);
  visit(kUserFlag7, data.UserFlag7);
  visit(kUserValue8, data.UserValue8);
  visit(kUserValue9, data.UserValue9);
  visit(kUserFlag10, data.UserFlag10);
  visit(kUserFlag11, data.UserFlag11);
  visit(kUserFlag12, data.UserFlag12);
  visit(kUserFlag13, data.UserFlag13);
  visit(kBiosTpStatus, data.uBIOS_TP_Status);
  visit(kUserFlag15, data.UserFlag15);
  visit(kTPOnOff, data.TPOnOff);
  visit(kUserFlag17, data.UserFlag17);
}

touchpad_protocol::UserValues ValuesOf(const UserData& data) {
  touchpad_protocol::UserValues values{};
  ForEachField(data, [&](size_t index, const auto& field) { values[index] = static_cast<int32_t>(field); });
  return values;
}

// A flag is set by any value but 0.
UserData DataOf(const touchpad_protocol::UserValues& values) {
  UserData data;
  // decay_t drops the reference, so the cast names the field's own type. In a bool field 2 becomes
  // true, and ValuesOf later gives it back as 1.
  ForEachField(data,
               [&](size_t index, auto& field) { field = static_cast<std::decay_t<decltype(field)>>(values[index]); });
  return data;
}

[[noreturn]] void ThrowTooShort() {
  platform::ThrowFailure(platform::failure::kInvalidArgument, "transfer buffer too short");
}

}  // namespace

const platform::IOControlCode& TouchpadControlCode() {
  static const platform::IOControlCode code(touchpad_protocol::kControlDeviceType, touchpad_protocol::kControlFunction,
                                            platform::IOControlAccessMode::Any,
                                            platform::IOControlBufferingMethod::Buffered);
  return code;
}

void BuildRequest(std::span<uint8_t> buffer, TouchpadCommand command, const std::optional<UserData>& userData) {
  const bool carriesValues = command == TouchpadCommand::SetUserData;
  // Commands other than SetUserData need just the two header bytes. Both refusals come before the
  // fill, so a refused buffer keeps its contents.
  if (buffer.size() < (carriesValues ? touchpad_protocol::kWriteRequestSize : 2)) ThrowTooShort();
  if (carriesValues && !userData) {
    platform::ThrowFailure(platform::failure::kInvalidArgument, "SetUserData without user data");
  }
  // Clears the whole span, not just the request's bytes, so nothing left from an earlier answer
  // goes out with it.
  std::ranges::fill(buffer, uint8_t{0});
  (void)touchpad_protocol::PutRequestHeader(buffer, command);
  if (carriesValues) {
    (void)touchpad_protocol::PutWritableSettings(buffer, touchpad_protocol::WritableFrom(ValuesOf(*userData)));
  }
}

UserData DecodeUserData(std::span<const uint8_t> buffer) {
  const auto values = touchpad_protocol::ReadUserValues(buffer);
  if (!values) ThrowTooShort();
  return DataOf(*values);
}

UserData WithMarginsOnPad(UserData data) {
  for (int32_t* margin : {&data.SmartArea_Up_range, &data.SmartArea_Down_range, &data.SmartArea_Left_range,
                          &data.SmartArea_Right_range}) {
    *margin = std::clamp(*margin, int32_t{0}, kPadExtent);
  }
  return data;
}

UIFunctions DecodeUIFunctions(std::span<const uint8_t> buffer) {
  const auto masks = touchpad_protocol::ReadFeatureMasks(buffer);
  if (!masks) ThrowTooShort();
  return {masks->tpUISupportFunction, masks->psUISupportFunction};
}

}  // namespace OrvaneTouchpad
