#pragma once
// A screen reader that listens to the window: every accessibility event the program raises
// reaches it through an accessibility bridge built into the tests, and is read where it
// arrives, as the platform's bridge reads it (the object's interface, its texts, value,
// state and children). An event off the window's thread, or one of an object whose
// interface is no longer valid, is noted as a fault.
#include <QStringList>

class QAccessibleEvent;

class ListeningReader {
public:
    ListeningReader();
    ~ListeningReader();
    ListeningReader(const ListeningReader&) = delete;
    ListeningReader& operator=(const ListeningReader&) = delete;

    int heard = 0; // the events heard
    QStringList faults;

    // Reads an event as it arrives (called by the bridge).
    static void Hear(QAccessibleEvent* e);
};
