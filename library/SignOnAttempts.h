#pragma once

#include "SignOnToLibrary.h"

#include <array>
#include <functional>

namespace Stackwell {

// Who signed on: the e-mail exactly as typed and the account's identifier.
struct SignedOnUser {
    QString email;
    qint16 userId = 0;
};

// The sign-on window's attempts, without the window: up to three calls of the service, each
// followed by two pauses that show the next frames of the status picture, so the frames run
// 1, 2, 3, 0, 1, 2 over three attempts. A call whose client could not be set up shows the
// connection notice before its pauses. The user may cancel during a call or a pause, which ends
// the attempts there.
class SignOnAttempts {
public:
    static constexpr int MaxAttempts = 3;
    static constexpr std::array<int, 2 * MaxAttempts> Frames{1, 2, 3, 0, 1, 2};

    struct Seams {
        std::function<SignOnResult()> attempt; // one call of the service
        // The client could not be set up: the notice, with the cause (the server and why).
        std::function<void(const QString &cause)> connectionNotice;
        std::function<bool(int frame)> pause; // shows the frame, waits; false when the user cancelled
    };

    struct Outcome {
        // The last attempt's; nothing was tried before the first.
        SignOnResult result = SignOnResult::failure(SignOnOutcome::ConnectFailed, QString());
        int attempts = 0;
        bool cancelled = false;
    };

    static Outcome run(const Seams &seams);
};

} // namespace Stackwell
