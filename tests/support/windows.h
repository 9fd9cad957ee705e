#pragma once
// What the Qt Test suites of the windows share: the connection settings a
// main window is made with, and the watch that answers its modal windows.

#include "db/settings.h"
#include "support/testdb.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testwin {

// Settings naming `source` and `destination`, as SYSDBA of the test server.
inline db::ConnectionSettings settings(const QString& source, const QString& destination)
{
    db::ConnectionSettings s;
    s.sourceName = source;
    s.destinationName = destination;
    s.user = QStringLiteral("SYSDBA");
    s.password = testdb::serverPassword();
    return s;
}

inline const QString Nowhere = QStringLiteral("127.0.0.1/1:/nowhere/year.gdb"); // nothing listens on port 1

// Every `intervalMs` while it lives, hands `act` the active modal window, if
// one is open: a modal window runs its own event loop, so a test answers it
// from a timer started before the window opens.
class ModalWatch {
public:
    ModalWatch(int intervalMs, std::function<void(QWidget*)> act)
    {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [f = std::move(act)] {
            if (QWidget* w = QApplication::activeModalWidget())
                f(w);
        });
        timer_.start();
    }
    void stop() { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace testwin
