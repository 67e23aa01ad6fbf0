#pragma once
// Keeps exceptions from crossing Qt's event loop: every handler the
// windows connect runs through RunHandler, which shows the message of a
// failure and returns, as the program's message dialogs always did.
#include <functional>

namespace platform {

// Shown for a failure that carries no message of its own.
inline constexpr const char* kUnknownFailureText = "未知错误!";

// Runs `handler`; an exception it throws is shown (its what() text through
// ShowMessage) and swallowed. Returns false when the handler failed.
bool RunHandler(const std::function<void()>& handler);

// A slot that runs `handler` through RunHandler (for connect()).
inline std::function<void()> Guarded(std::function<void()> handler) {
  return [h = std::move(handler)] { RunHandler(h); };
}

}  // namespace platform
