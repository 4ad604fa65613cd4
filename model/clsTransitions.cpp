#include "model/clsTransitions.h"

#include "platform/core/NumberedError.h"

using namespace modPropertyIO;

namespace {
// The list is counted in 16 bits where it is saved and read.
constexpr int32_t kMaxSavedCount = 32767;
} // namespace

clsTransitions::clsTransitions()
{
    InitDefaults();
}

std::shared_ptr<clsTransition> clsTransitions::Add(const QString& Name, const QString& Tran, const QString& Key)
{
    auto entry = std::make_shared<clsTransition>();
    entry->Key = Key;
    entry->setName(Name);
    entry->setTran(Tran);
    m_items.Add(entry, Key.trimmed().isEmpty() ? QString() : Key);
    return entry;
}

void clsTransitions::Clear()
{
    for (int32_t i = m_items.Count(); i >= 1; --i) {
        try {
            m_items.Remove(i);
        } catch (const NumberedError&) {}
    }
}

void clsTransitions::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    m_items = Items();
    // A user-defaults file that holds no saved list (only another section was saved into it)
    // gives the built-in list; a saved list, even an empty one, is read as it stands.
    const bool builtIn = s.ClassName().compare(QLatin1String("clsPropertyDefIOEx"), Qt::CaseInsensitive) == 0;
    if (builtIn || (mode != enuModeProject && ReadString(s, QStringLiteral("tCount"), QString()).trimmed().isEmpty())) {
        Add(DefaultName(), DefaultTran());
        return;
    }
    const int16_t n = ReadInteger(s, QStringLiteral("tCount"), 0);
    for (int32_t i = 1; i <= n; ++i) {
        const QString name = ReadString(s, QStringLiteral("N%1").arg(i), QString());
        const QString tran = ReadString(s, QStringLiteral("T%1").arg(i), QString());
        if (!name.trimmed().isEmpty() && !tran.trimmed().isEmpty())
            Add(name, tran);
    }
}

void clsTransitions::WriteImpl(abiPropertyIO& s, int32_t)
{
    if (Count() > kMaxSavedCount)
        RaiseError(6);
    s.WriteProperty(QStringLiteral("tCount"), Variant(Count()), Variant(int16_t(0)));
    int32_t i = 0;
    for (const auto& t : m_items) {
        ++i;
        s.WriteProperty(QStringLiteral("N%1").arg(i), Variant(t->Name()), Variant(QString()));
        s.WriteProperty(QStringLiteral("T%1").arg(i), Variant(t->Tran()), Variant(QString()));
    }
}
