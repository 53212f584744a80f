#include "app/gui/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace {

void (*g_callback)() = nullptr;
XIOErrorHandler g_toolkitHandler = nullptr;

int OnIoError(Display* display) {
    // Once only: a second loss reported from inside the callback goes
    // straight to the toolkit's handler.
    void (*callback)() = g_callback;
    g_callback = nullptr;
    if (callback) callback();
    if (g_toolkitHandler) g_toolkitHandler(display);
    ::_exit(1);  // Xlib ends the process when the handler returns; so do we
}

}  // namespace

void CallOnDisplayLoss(void (*callback)()) {
    g_callback = callback;
    g_toolkitHandler = XSetIOErrorHandler(OnIoError);
}
