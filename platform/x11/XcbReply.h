#pragma once

#include <cstdlib>
#include <memory>

namespace textmantle {

// A reply or error that XCB allocated with malloc; the caller owns it.
struct XcbFree {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

}  // namespace textmantle
