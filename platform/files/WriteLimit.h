#pragma once

namespace platform {

// Makes a write past the process's file-size limit (`ulimit -f`) fail with EFBIG, as a write to a
// full disk fails, where the system would otherwise end the program at once with SIGXFSZ and not a
// word to the user: every save tells of a write that fails. Each program that writes files calls
// it first thing; the programs it starts inherit it.
void failWritesPastTheSizeLimit();

} // namespace platform
