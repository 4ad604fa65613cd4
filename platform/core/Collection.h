#pragma once
// The keyed collection of the forms runtime: an ordered list of items, each with an
// optional text key. Positions count from 1; keys are compared without case.
// Errors: 457 when a key is already used, 5 when a key is unknown (or both a
// "before" and an "after" place are given), 9 when a position is out of range.
#include "platform/core/NumberedError.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

// A place in a collection: nothing, a position (from 1) or a key.
class CollectionRef {
public:
    CollectionRef() = default;
    CollectionRef(int32_t position) : m_ref(position) {}
    CollectionRef(const QString& key) : m_ref(key) {}
    CollectionRef(const char* key) : m_ref(QString::fromUtf8(key)) {}

    bool IsMissing() const { return std::holds_alternative<std::monostate>(m_ref); }
    bool IsPosition() const { return std::holds_alternative<int32_t>(m_ref); }
    int32_t Position() const { return std::get<int32_t>(m_ref); }
    const QString& Key() const { return std::get<QString>(m_ref); }

private:
    std::variant<std::monostate, int32_t, QString> m_ref;
};

template <class T>
class Collection {
    struct Entry {
        T item;
        QString key;
    };
    using Entries = std::vector<std::unique_ptr<Entry>>;

    template <class It, class V>
    class Iter {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;
        Iter() = default;
        explicit Iter(It it) : m_it(it) {}
        reference operator*() const { return (*m_it)->item; }
        pointer operator->() const { return &(*m_it)->item; }
        Iter& operator++()
        {
            ++m_it;
            return *this;
        }
        Iter operator++(int)
        {
            Iter t = *this;
            ++m_it;
            return t;
        }
        Iter& operator--()
        {
            --m_it;
            return *this;
        }
        difference_type operator-(const Iter& o) const { return m_it - o.m_it; }
        bool operator==(const Iter& o) const { return m_it == o.m_it; }
        bool operator!=(const Iter& o) const { return m_it != o.m_it; }

    private:
        It m_it{};
    };

public:
    using iterator = Iter<typename Entries::iterator, T>;
    using const_iterator = Iter<typename Entries::const_iterator, const T>;

    Collection() = default;
    Collection(const Collection& other) { *this = other; }
    Collection(Collection&&) noexcept = default;
    Collection& operator=(Collection&&) noexcept = default;
    Collection& operator=(const Collection& other)
    {
        if (this != &other) {
            Clear();
            for (const auto& e : other.m_entries)
                Add(e->item, e->key);
        }
        return *this;
    }

    // Adds an item at the end, or before or after the given place (at most one of
    // the two). An empty key means no key.
    void Add(const T& item, const QString& key = {}, const CollectionRef& before = {}, const CollectionRef& after = {})
    {
        if (!before.IsMissing() && !after.IsMissing())
            RaiseError(5);
        const QString folded = Fold(key);
        if (!key.isEmpty() && m_index.contains(folded))
            RaiseError(457);
        size_t at = m_entries.size();
        if (!before.IsMissing())
            at = IndexOf(before);
        else if (!after.IsMissing())
            at = IndexOf(after) + 1;
        auto entry = std::make_unique<Entry>(Entry{item, key});
        Entry* raw = entry.get();
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        if (!key.isEmpty())
            m_index.insert(folded, raw);
    }

    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }

    // The item at a position (from 1) or under a key.
    T& Item(const CollectionRef& where) { return Find(where)->item; }
    const T& Item(const CollectionRef& where) const { return Find(where)->item; }
    T& operator[](const CollectionRef& where) { return Item(where); }
    const T& operator[](const CollectionRef& where) const { return Item(where); }

    // The key an item was added with (empty when none).
    const QString& KeyAt(int32_t position) const { return m_entries[IndexOf(position)]->key; }

    void Remove(const CollectionRef& where)
    {
        const size_t at = IndexOf(where);
        if (!m_entries[at]->key.isEmpty())
            m_index.remove(Fold(m_entries[at]->key));
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    }

    bool Exists(const QString& key) const { return !key.isEmpty() && m_index.contains(Fold(key)); }

    void Clear()
    {
        m_index.clear();
        m_entries.clear();
    }

    iterator begin() { return iterator(m_entries.begin()); }
    iterator end() { return iterator(m_entries.end()); }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }

private:
    static QString Fold(const QString& key) { return key.toCaseFolded(); }

    Entry* Find(const CollectionRef& where) const
    {
        if (!where.IsMissing() && !where.IsPosition()) {
            const auto it = m_index.constFind(Fold(where.Key()));
            if (where.Key().isEmpty() || it == m_index.constEnd())
                RaiseError(5);
            return *it;
        }
        return m_entries[IndexOf(where)].get();
    }

    // The 0-based index of a place that must exist.
    size_t IndexOf(const CollectionRef& where) const
    {
        if (where.IsMissing())
            RaiseError(5);
        if (where.IsPosition()) {
            const int32_t p = where.Position();
            if (p < 1 || p > Count())
                RaiseError(9);
            return static_cast<size_t>(p - 1);
        }
        const Entry* e = Find(where);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].get() == e)
                return i;
        RaiseError(5);
    }

    Entries m_entries;
    QHash<QString, Entry*> m_index;
};
