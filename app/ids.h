// Command identifiers of the menus and the command table.
#pragma once

enum CommandId {
    ID_FILE_NEW = 100,
    ID_FILE_OPEN = 101,
    ID_FILE_INSERT = 102,
    ID_FILE_OPEN_ISO = 103,
    ID_FILE_SAVE_ISO = 104,
    ID_FILE_SAVE = 105,
    ID_FILE_SAVE_AS = 106,
    ID_FILE_SAVE_ISO_AS = 107,
    ID_FILE_PRINT = 108,
    ID_FILE_EXIT = 109,
    ID_EDIT_CUT = 110,
    ID_EDIT_COPY = 111,
    ID_EDIT_PASTE = 112,
    ID_FIND = 113,
    ID_FIND_NEXT = 114,
    ID_REPLACE = 115,
    ID_REPLACE_NEXT = 116,
    ID_REPLACE_ALL = 117,
    ID_OPT_FILE_TYPE = 119,
    ID_OPT_FONT = 120,
    ID_OPT_PAGE_LINES = 121,
    ID_OPT_PRINT_COMMAND = 122,
    ID_OPT_ASYNC_PRINT = 123,
    ID_OPT_FORM_FEED = 124,
    ID_OPT_LANG_SWITCH = 125,
    ID_HELP_MANUAL = 127,
    ID_HELP_ABOUT = 128,
    // Keys only, no menu item.
    ID_EDIT_UNDO = 140,
    ID_EDIT_REDO = 141,
};

// Shared window identifier of the separator lines in the dialogs.
constexpr int ID_SEPARATOR_LINE = 10002;
