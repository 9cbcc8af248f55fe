#pragma once

#include <memory>

#include "platform/async_operation.h"
#include "platform/object.h"
#include "platform/runtime/random_access_stream.h"

namespace platform {

// An image an element can show. The backend draws it from its source stream.
class BitmapImage : public Object {
 public:
  // Takes the stream as the image's source. Fails with kInvalidArgument for
  // a null or empty stream, leaving the source as it was.
  AsyncAction SetSourceAsync(std::shared_ptr<RandomAccessStream> stream);

  // Null until a source has been set.
  const std::shared_ptr<RandomAccessStream>& Source() const { return source_; }

  std::string RuntimeClassName() const override { return "Windows.UI.Xaml.Media.Imaging.BitmapImage"; }

 private:
  std::shared_ptr<RandomAccessStream> source_;
};

}  // namespace platform
