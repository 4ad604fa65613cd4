#pragma once
// The events of the model's plain classes: a small list of typed handlers, called
// in the order they were connected.
#include <functional>
#include <vector>

template <class... Args>
class EventHandlers {
public:
    using Handler = std::function<void(Args...)>;
    void Connect(Handler h) { m_handlers.push_back(std::move(h)); }
    void Raise(Args... args) const
    {
        for (const Handler& h : m_handlers)
            h(args...);
    }

private:
    std::vector<Handler> m_handlers;
};
