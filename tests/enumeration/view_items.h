/*
 * Copies a platform vector view, which must not be null, into a std::vector in index order.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/vector_view.h"

template <class T>
std::vector<T> Items(const std::shared_ptr<platform::IVectorView<T>>& view) {
  std::vector<T> items;
  for (uint32_t i = 0; i < view->Size(); ++i) items.push_back(view->GetAt(i));
  return items;
}
