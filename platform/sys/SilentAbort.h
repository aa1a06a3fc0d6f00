#pragma once
#include <exception>

// Cancels the operation under way without any message: the handler that throws it has already
// told the user what was wrong, or nothing needs telling. Boundaries catch it and stay silent.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "SilentAbort"; }
};
