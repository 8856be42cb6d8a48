/*
 * Ignores SIGXFSZ so an oversized write fails with EFBIG instead.
 */
#include "WriteLimit.h"

#include <csignal>

namespace platform {

void failWritesPastTheSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
