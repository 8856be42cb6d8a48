/*
 * Marks the requests cancelled and emits cancelRequested only once until reset().
 */
#include "WebRequests.h"

void WebRequests::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelRequested();
}
