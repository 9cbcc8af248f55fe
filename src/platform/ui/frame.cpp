/*
 * Creates the page before touching any member, so a failed navigation keeps the previous content
 * and parameter.
 */
#include "platform/ui/frame.h"

#include <utility>

#include "platform/activation.h"
#include "platform/failure.h"

namespace platform::ui {

bool Frame::Navigate(const TypeName& pageType, ObjectPtr parameter) {
  ObjectPtr page;
  try {
    page = ActivateInstance(pageType.Name);
  } catch (const FailureException& failure) {
    // The sender is a shared_ptr to this frame, so a shared_ptr must already own the frame.
    NavigationFailed.Raise(shared_from_this(), NavigationFailedEventArgs{pageType, failure.Code(), failure.what()});
    return false;
  }
  content_ = std::move(page);
  parameter_ = std::move(parameter);
  Navigated.Raise();
  return true;
}

}  // namespace platform::ui
