// The way out of vesk, wherever it is taken: an empty line, a keyboard that
// is gone.
#pragma once

// A line end, the two banner lines, exit code 0.
[[noreturn]] void exitWithBanner();
