/*
 * Runs up to MaxAttempts calls of the service. It stops early on a cancel, or on success once that
 * attempt's two pauses have run. The last attempt's result and the count are returned.
 */
#include "SignOnAttempts.h"

namespace Stackwell {

SignOnAttempts::Outcome SignOnAttempts::run(const Seams &seams)
{
    Outcome outcome;
    for (int i = 0; i < MaxAttempts; ++i) {
        outcome.result = seams.attempt();
        ++outcome.attempts;
        if (outcome.result.status() == SignOnOutcome::Cancelled) {
            outcome.cancelled = true;
            return outcome;
        }
        if (outcome.result.status() == SignOnOutcome::ConnectFailed && seams.connectionNotice)
            seams.connectionNotice(outcome.result.message());
        for (int j = 0; j < 2; ++j) {
            // Attempt i shows Frames[2i] and Frames[2i+1]: the second attempt (i = 1) shows 3,
            // then 0.
            if (!seams.pause(Frames[size_t(2 * i + j)])) {
                outcome.cancelled = true;
                return outcome;
            }
        }
        if (outcome.result)
            break;
    }
    return outcome;
}

} // namespace Stackwell
