#pragma once

#include <QString>

#include <type_traits>
#include <utility>

namespace platform {

// The status of an operation that either worked or did not, and says why in its message.
enum class Outcome { Ok, Failed };

// What an operation that can fail came to: its status, the message for the user when it did not
// work (what went wrong and where), and, where the operation gives something, its value. Status
// is an enum whose Status::Ok means that it worked; every other value says how it failed.
//
//     const auto read = readWholeFile(path);
//     if (!read)
//         show(read.message());
//
// A failure may carry a value too, where the operation has more to tell than its message (the
// body of an answer that was refused, the entries a half-done install did not take).
template <typename Status = Outcome, typename Value = void>
class [[nodiscard]] Result {
    struct Nothing { };
    using Stored = std::conditional_t<std::is_void_v<Value>, Nothing, Value>;

public:
    static Result success(Stored value = Stored()) { return Result(Status::Ok, QString(), std::move(value)); }
    static Result failure(Status status, QString message, Stored value = Stored())
    {
        Q_ASSERT(status != Status::Ok);
        return Result(status, std::move(message), std::move(value));
    }
    // The one failure of a two-state result.
    static Result failure(QString message, Stored value = Stored()) requires std::is_same_v<Status, Outcome>
    {
        return Result(Outcome::Failed, std::move(message), std::move(value));
    }

    Status status() const { return m_status; }
    // What went wrong, for the user; empty when it worked (and for a failure with nothing to say).
    const QString &message() const { return m_message; }
    explicit operator bool() const { return m_status == Status::Ok; }

    // What the operation gave; only a Value that is not void has anything in it. A temporary
    // result gives its value away, so that `for (x : read().value().entries)` holds no dangling
    // reference; `->` is only for a result that lives on.
    const Stored &value() const & { return m_value; }
    Stored &value() & { return m_value; }
    Stored value() && { return std::move(m_value); }
    void value() const && = delete;
    const Stored *operator->() const & { return &m_value; }
    Stored *operator->() & { return &m_value; }
    void operator->() && = delete;
    void operator->() const && = delete;

private:
    Result(Status status, QString message, Stored value)
        : m_status(status), m_message(std::move(message)), m_value(std::move(value))
    {
    }

    Status m_status;
    QString m_message;
    [[no_unique_address]] Stored m_value;
};

} // namespace platform
