#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers the next modal dialog (or popup menu) in place of a user: once it is up, from the
// event loop that shows it, `answer` gets it. answered() tells whether one came; one that the
// answer leaves open is closed after a while, so a test fails instead of hanging.
class ModalAnswer {
public:
    enum class Kind { Dialog, Popup };

    explicit ModalAnswer(std::function<void(QWidget *)> answer, Kind kind = Kind::Dialog)
    {
        auto state = m_state;
        state->clock.start();
        QObject::connect(&state->timer, &QTimer::timeout, [state, answer = std::move(answer), kind] {
            QWidget *up = kind == Kind::Popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
            if (state->answered) {
                // Still up long after the answer: close it, so the test goes on.
                if (state->answeredWindow && state->answeredWindow->isVisible()
                    && state->clock.elapsed() > state->answeredAt + 5000)
                    state->answeredWindow->close();
                return;
            }
            if (up && up->isVisible()) {
                state->answered = true;
                state->answeredWindow = up;
                state->answeredAt = state->clock.elapsed();
                answer(up);
                return;
            }
            if (state->clock.elapsed() > 15000)
                state->timer.stop();
        });
        state->timer.start(10);
    }

    ~ModalAnswer()
    {
        m_state->timer.stop();
        // The connection holds the state; dropping it lets the state go.
        QObject::disconnect(&m_state->timer, nullptr, nullptr, nullptr);
    }
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    bool answered() const { return m_state->answered; }

private:
    struct State {
        QTimer timer;
        QElapsedTimer clock;
        bool answered = false;
        QPointer<QWidget> answeredWindow;
        qint64 answeredAt = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
