#pragma once

#include <functional>

// The one way a program ends itself "at once": no further code of the caller runs and no
// window's closing step runs. Tests replace the action to see that it happened.
class ProgramExit {
public:
    using Action = std::function<void(int code)>;

    ProgramExit();
    explicit ProgramExit(Action action);

    // Never returns when the real action is in place.
    void now(int code = 0) const;

private:
    Action m_action;
};
