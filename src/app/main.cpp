// ps: the year-opening tool's main window.
#include "form1.h"

#include "db/settings.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PS"));
    QApplication::setApplicationDisplayName(QStringLiteral("PS"));
    app::Form1 form1(db::ConnectionSettings::load());
    form1.show();
    return app.exec();
}
