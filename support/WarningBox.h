// The warning box: a modal message with the caption "Pozor!". The window installs a handler
// that shows a real box in the window thread and waits for the operator; without one the
// warning is one line on standard error.
#pragma once

#include <functional>
#include <string>

namespace vormel {

using TWarningBoxHandler = std::function<void(const std::string& caption, const std::string& text)>;

inline constexpr const char* kWarningCaption = "Pozor!";

// Shows text and returns when the warning has been acknowledged.
void WarningBox(const std::string& text);

// Installs the handler that shows warning boxes; an empty handler restores standard error.
void SetWarningBoxHandler(TWarningBoxHandler handler);

}  // namespace vormel
