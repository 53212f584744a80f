// A last word before the program ends for a lost connection to the X
// display (the server ended, the session was cut).
#pragma once

// Calls `callback` when Xlib reports the connection lost, before the
// toolkit's own handler ends the program. The toolkit must have opened its
// display already. Nothing in the callback may use the display: only memory
// and files. Installed once per process; a later call replaces the callback.
void CallOnDisplayLoss(void (*callback)());
