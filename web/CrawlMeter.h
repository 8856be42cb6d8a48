#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <deque>
#include <optional>

// The bytes that came in the latest span of a given length, from samples taken as time passes:
// a transfer's speed over that span, for its crawl and rate rules.
class CrawlMeter {
public:
    explicit CrawlMeter(std::chrono::milliseconds span) : m_span(span.count()) { }

    void start(qint64 bytes)
    {
        m_clock.start();
        m_samples.assign(1, {0, bytes});
    }
    qint64 span() const { return m_span; }

    // The bytes that came in the span that ends now; nothing until a whole span has passed.
    std::optional<qint64> sample(qint64 bytes)
    {
        const qint64 now = m_clock.elapsed();
        m_samples.push_back({now, bytes});
        if (now < m_span)
            return std::nullopt;
        while (m_samples.size() >= 2 && m_samples[1].at <= now - m_span)
            m_samples.pop_front();
        return bytes - m_samples.front().bytes;
    }

private:
    struct Sample {
        qint64 at;
        qint64 bytes;
    };
    qint64 m_span;
    QElapsedTimer m_clock;
    std::deque<Sample> m_samples;
};
