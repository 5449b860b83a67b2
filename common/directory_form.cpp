#include "common/directory_form.h"

void appendDirectoryForm(Text& shown, uint8_t drive, const char* path, bool namesFit) {
    shown.append(drive);
    shown.append(":\\");
    const char* last = path; // where the last folder begins
    const char* end = path;
    for (; *end != '\0'; ++end)
        if (*end == '\\')
            last = end + 1;
    const char* from = path;
    if (end - path > kLongestDirectory - 3) {
        shown.append("...\\");
        // The first whole folder in what "X:\...\" leaves of the 40.
        from = end - (kLongestDirectory - 7);
        if (!namesFit && from > last)
            from = last;
        else
            while (from[-1] != '\\')
                ++from;
    }
    shown.append(from);
    if (!namesFit && shown.count > kLongestDirectory)
        shown.count = kLongestDirectory;
}
