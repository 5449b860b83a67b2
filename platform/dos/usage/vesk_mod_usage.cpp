/*
 * Gives the rule editor's `/?` help as one DOS string: a "$" inside the text would end the
 * printing early.
 */
#include "platform/dos/usage/usage.h"

const char kUsage[] = "Changes the file types and colours kept in VESK.COM.\r\n"
                      "\r\n"
                      "VESK-MOD\r\n"
                      "\r\n"
                      "Run it where VESK.COM is. Type a rule's number (1-10), then its four\r\n"
                      "characters and its colour (2-254); 999 saves the rules and quits.\r\n$";
