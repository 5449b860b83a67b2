// From file specifications to listing entries.
#pragma once

#include "lister/records.h"

void splitSpecs(const Text& specText, SpecList& specs);
DisplayText formatDisplayText(const Text& name);
// Fills entries 1 to entryCount; the lone "No Files." entry when nothing matched.
void scanEntries(const SpecList& specs, const FileTypeTable& fileTypes, const Text& marks,
                 const CapturedPrompt& prompt, EntryTable& table);
