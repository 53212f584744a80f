// A last word before the program ends for a lost connection to the X
// display (the server ended, the session was cut).
#pragma once

// Calls `callback` when Xlib reports the connection lost, before the
// toolkit's own handler ends the program. The toolkit must have opened its
// display already. Nothing in the callback may use the display: only memory
// and files. Called once per process, at start-up.
void CallOnDisplayLoss(void (*callback)());
