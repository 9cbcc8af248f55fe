/*
 * Adopts a stream as the image's source after checking that it holds bytes; the returned action is
 * already finished.
 */
#include "platform/runtime/bitmap_image.h"

#include <utility>

namespace platform {

AsyncAction BitmapImage::SetSourceAsync(std::shared_ptr<RandomAccessStream> stream) {
  if (!stream || stream->Bytes().empty())
    return AsyncAction::Failed(FailureException(failure::kInvalidArgument, "no image data"));
  source_ = std::move(stream);
  return AsyncAction::Completed({});
}

}  // namespace platform
