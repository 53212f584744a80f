// Texts that more than one subsystem shows (UTF-8; see Utf8()).
#pragma once

constexpr const char* kPleaseWait = "Παρακαλώ περιμένετε ...";
constexpr const char* kCaptionWarning = "ΠΡΟΣΟΧΗ";
constexpr const char* kCaptionProblem = "ΠΡΟΒΛΗΜΑ";
constexpr const char* kDialogBuildFailed = "Εκδηλώθηκε πρόβλημα κτίζοντας το διάλογο";

// Registry key and value of the language switch.
constexpr const char* kRegistryKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrona";
constexpr const char* kRegistryValue = "DuzevudirRichEdit";
