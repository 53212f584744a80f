/*
 * Lets wxWidgets supply main() and start EditorApp.
 */
#include "app/editor_app.h"

wxIMPLEMENT_APP(EditorApp);
