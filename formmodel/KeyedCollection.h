#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// Why a collection call failed; the caller sees it and decides.
enum class CollectionError { None, DuplicateKey, UnknownKey, OutOfRange };

// The element a collection call found or made, or the reason it did not.
template <typename T>
struct CollectionResult {
    T *item = nullptr;
    CollectionError error = CollectionError::None;

    explicit operator bool() const { return item != nullptr; }
    T *operator->() const { return item; }
    T &operator*() const { return *item; }
};

// Ordered collection with optional keys, as the form model uses it: positions count from 1,
// keys are unique and compare without regard to letter case, and every failure goes back to
// the caller. Elements stay at one address for their whole life in the collection.
template <typename T>
class KeyedCollection {
    struct Entry {
        std::unique_ptr<T> value;
        QString key;
    };

public:
    [[nodiscard]] CollectionResult<T> Add(T value, const QString &sKey = QString())
    {
        const QString folded = sKey.toCaseFolded();
        if (!sKey.isEmpty() && m_byKey.contains(folded))
            return {nullptr, CollectionError::DuplicateKey};
        m_items.push_back(Entry{std::make_unique<T>(std::move(value)), sKey});
        T *item = m_items.back().value.get();
        if (!sKey.isEmpty())
            m_byKey.insert(folded, item);
        return {item, CollectionError::None};
    }

    [[nodiscard]] CollectionResult<T> Item(qsizetype position) const
    {
        if (position < 1 || position > Count())
            return {nullptr, CollectionError::OutOfRange};
        return {m_items[size_t(position - 1)].value.get(), CollectionError::None};
    }

    [[nodiscard]] CollectionResult<T> Item(const QString &sKey) const
    {
        T *item = m_byKey.value(sKey.toCaseFolded(), nullptr);
        if (!item)
            return {nullptr, CollectionError::UnknownKey};
        return {item, CollectionError::None};
    }

    CollectionError Remove(qsizetype position)
    {
        if (position < 1 || position > Count())
            return CollectionError::OutOfRange;
        eraseAt(size_t(position - 1));
        return CollectionError::None;
    }

    CollectionError Remove(const QString &sKey)
    {
        T *item = m_byKey.value(sKey.toCaseFolded(), nullptr);
        if (!item)
            return CollectionError::UnknownKey;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].value.get() == item) {
                eraseAt(i);
                break;
            }
        }
        return CollectionError::None;
    }

    [[nodiscard]] qsizetype Count() const { return qsizetype(m_items.size()); }

    // For-each over the elements in order (the collection's NewEnum).
    class const_iterator {
    public:
        using Inner = typename std::vector<Entry>::const_iterator;
        explicit const_iterator(Inner it) : m_it(it) { }
        T &operator*() const { return *m_it->value; }
        T *operator->() const { return m_it->value.get(); }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_it == other.m_it; }

    private:
        Inner m_it;
    };
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    void eraseAt(size_t index)
    {
        if (!m_items[index].key.isEmpty())
            m_byKey.remove(m_items[index].key.toCaseFolded());
        m_items.erase(m_items.begin() + qsizetype(index));
    }

    std::vector<Entry> m_items;
    QHash<QString, T *> m_byKey;
};
