/*
 * Builds the list of device-information kinds a user can choose from. The rows of a constant table
 * are copied into new choice objects in table order, each with its own vector view of kinds, so
 * editing a returned choice leaves the table and later lists as they were.
 */
#include "enumeration/device_information_kind_choices.h"

#include <initializer_list>
#include <vector>

namespace OrvaneTouchpad {

using Kind = platform::DeviceInformationKind;

DeviceInformationKindChoice::DeviceInformationKindChoice(std::string displayName, DeviceInformationKindList kinds)
    : displayName_(std::move(displayName)), kinds_(std::move(kinds)) {}

namespace {

// An initializer_list does not own its elements. The braces in the table below give them the
// table's own lifetime; a row assigned from a temporary list would dangle.
struct KindChoiceRow {
  const char* displayName;
  std::initializer_list<Kind> kinds;
};

// Unknown names no kind and is offered by no choice.
const KindChoiceRow kKindChoiceRows[] = {
    {"DeviceContainer", {Kind::DeviceContainer}},
    {"Device", {Kind::Device}},
    {"DeviceInterface", {Kind::DeviceInterface}},
    {"DeviceInterfaceClass", {Kind::DeviceInterfaceClass}},
    {"AssociationEndpointContainer", {Kind::AssociationEndpointContainer}},
    {"AssociationEndpoint", {Kind::AssociationEndpoint}},
    {"AssociationEndpointService", {Kind::AssociationEndpointService}},
    {"AssociationEndpointService and DeviceInterface", {Kind::AssociationEndpointService, Kind::DeviceInterface}},
};

}  // namespace

std::shared_ptr<platform::IVectorView<DeviceInformationKindChoicePtr>> DeviceInformationKindChoices::AllKindChoices() {
  std::vector<DeviceInformationKindChoicePtr> choices;
  for (const auto& row : kKindChoiceRows)
    choices.push_back(std::make_shared<DeviceInformationKindChoice>(
        row.displayName, platform::MakeVectorView(std::vector<Kind>(row.kinds))));
  return platform::MakeVectorView(std::move(choices));
}

}  // namespace OrvaneTouchpad
