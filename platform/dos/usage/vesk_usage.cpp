/*
 * Supplies the listing program's help text; startPlatform prints it for a lone `/?` and then ends
 * the program.
 */
#include "platform/dos/usage/usage.h"

const char kUsage[] = "Lists files in colour and runs commands below them.\r\n"
                      "\r\n"
                      "VESK [filespec...]\r\n"
                      "\r\n"
                      "Arrows, PgUp, PgDn, Home, End scroll; Alt-U, Alt-J recall; Esc clears;\r\n"
                      "an empty line quits. VESK-MOD changes the colours.\r\n$";
