#include "run.h"
#include "form1.h"
#include "signals.h"

#include "db/settings.h"

#include <QApplication>

namespace app {

int runPs(int argc, char** argv, const std::function<void(Form1&)>& started)
{
    blockTerminationSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PS"));
    QApplication::setApplicationDisplayName(QStringLiteral("PS"));
    Form1 form1(db::ConnectionSettings::load());
    // A signal ends the program as "&Close" does, on the window's own thread.
    waitForTerminationSignals([&form1](int) {
        QMetaObject::invokeMethod(&form1, [&form1] { form1.endOnSignal(); }, Qt::QueuedConnection);
    });
    form1.show();
    if (started)
        started(form1);
    return app.exec();
}

} // namespace app
