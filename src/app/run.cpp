#include "run.h"
#include "form1.h"
#include "signals.h"

#include "db/settings.h"

#include <QApplication>
#include <atomic>

namespace app {

int runPs(int argc, char** argv, const std::function<void(Form1&)>& started)
{
    blockTerminationSignals();
    QApplication app(argc, argv);
    setUpApplication();
    Form1 form1(db::ConnectionSettings::load());
    // A signal ends the program as "&Close" does, on the window's own thread;
    // one that comes once the window is on its way out has nothing left to end.
    static std::atomic<Form1*> window = nullptr;
    window = &form1;
    waitForTerminationSignals([](int) {
        if (Form1* w = window.load())
            QMetaObject::invokeMethod(w, [w] { w->endOnSignal(); }, Qt::QueuedConnection);
    });
    form1.show();
    if (started)
        started(form1);
    const int status = app.exec();
    window = nullptr;
    return status;
}

} // namespace app
