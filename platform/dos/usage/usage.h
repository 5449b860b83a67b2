// What `/?` as the whole command tail shows: each DOS program links its own.
#pragma once

// Lines ending in CR LF, then a "$".
extern const char kUsage[];
