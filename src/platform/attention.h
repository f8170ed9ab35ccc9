#pragma once

#include <functional>

class QWidget;

// Asks for the user's attention (the Dock icon bounces, the task bar entry
// flashes) until the application is activated. Tests install a handler to
// see the request.
namespace Attention {

void request(QWidget* window);

using Handler = std::function<void(QWidget*)>;
// An empty handler brings back the system's own.
void setHandler(Handler handler);

} // namespace Attention
