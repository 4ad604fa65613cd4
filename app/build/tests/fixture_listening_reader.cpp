// The bridge is a plugin built into the test program: defined before any Qt header, so that
// its instance is registered with the program rather than looked for in a library.
#define QT_STATICPLUGIN
#include "fixture_listening_reader.h"

#include <QAccessible>
#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QCoreApplication>
#include <QThread>
#include <QtPlugin>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

ListeningReader* g_listening = nullptr;

// What a bridge reads of an object when told of a change: its name, texts, role, state,
// place, value and text, and the same of each of its children.
void ReadAsABridgeDoes(QAccessibleInterface* iface, bool withChildren)
{
    (void)iface->text(QAccessible::Name);
    (void)iface->text(QAccessible::Description);
    (void)iface->text(QAccessible::Value);
    (void)iface->role();
    (void)iface->state();
    (void)iface->rect();
    if (QAccessibleValueInterface* v = iface->valueInterface()) {
        (void)v->currentValue();
        (void)v->maximumValue();
    }
    if (QAccessibleTextInterface* t = iface->textInterface())
        (void)t->text(0, t->characterCount());
    // (A table counts its cells alone among its children.)
    if (QAccessibleInterface* parent = iface->parent(); parent && !parent->tableInterface())
        (void)parent->indexOfChild(iface);
    if (!withChildren)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i); child && child->isValid())
            ReadAsABridgeDoes(child, false);
}

class ListeningBridge : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface*) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* e) override
    {
        if (g_listening)
            ListeningReader::Hear(e);
    }
};

} // namespace

class ListeningBridgePlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "fixture_listening_reader.json")
public:
    QAccessibleBridge* create(const QString& key) override
    {
        if (key != QLatin1String("listeningreader"))
            return nullptr;
        auto* bridge = new ListeningBridge;
        // Qt keeps the bridges it makes for the program's life and never deletes them.
#if defined(__SANITIZE_ADDRESS__)
        __lsan_ignore_object(bridge);
#endif
        return bridge;
    }
};

ListeningReader::ListeningReader()
{
    g_listening = this;
}

ListeningReader::~ListeningReader()
{
    g_listening = nullptr;
}

void ListeningReader::Hear(QAccessibleEvent* e)
{
    ListeningReader& r = *g_listening;
    ++r.heard;
    QObject* o = e->object();
    const QString what = QStringLiteral("event %1 of a %2")
                             .arg(int(e->type()))
                             .arg(QLatin1String(o ? o->metaObject()->className() : "nothing"));
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        r.faults << what + QStringLiteral(" off the window's thread");
        return;
    }
    if (e->type() == QAccessible::ObjectDestroyed)
        return;
    QAccessibleInterface* iface = e->accessibleInterface();
    if (!iface || !iface->isValid()) {
        r.faults << what + QStringLiteral(" with no valid interface");
        return;
    }
    ReadAsABridgeDoes(iface, true);
}

#include "fixture_listening_reader.moc"

Q_IMPORT_PLUGIN(ListeningBridgePlugin)
