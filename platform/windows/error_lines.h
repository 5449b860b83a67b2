// The lines printError keeps for standard error, and the reasons of the
// file calls that Windows has no error code for.
#pragma once

namespace windows {

// Writes the lines printError kept, once the console is the user's again
// (endProgram calls it, after the banner).
void writeErrorLines();
// What lastFileError tells: the file call's Win32 error (GetLastError()
// when not given), or a reason of its own. Noted at the failure, since
// later calls may set the thread's error again.
void noteFileError(unsigned long error);
void noteFileError();
void noteOwnReason(const char* reason);

} // namespace windows
