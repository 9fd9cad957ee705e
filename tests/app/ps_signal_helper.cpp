// ps as it runs, with a row left pending in the destination before the test
// sends it a signal: ps_signal_helper DESTINATION
#include "app/form1.h"
#include "app/run.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const QString destination = QString::fromLocal8Bit(argc > 1 ? argv[1] : "");
    return app::runPs(argc, argv, [&](app::Form1& f) {
        // The destination row as the operator fills it in: no server part opens the file in-process.
        const qsizetype colon = destination.indexOf(QLatin1Char(':'));
        f.setText(QStringLiteral("Edit12"), colon > 1 ? destination.left(colon) : QString());
        f.setText(QStringLiteral("Edit2"), colon > 1 ? destination.mid(colon + 1) : destination);
        f.click(QStringLiteral("Button4Click"));
        f.session().work2.setText(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 77, 'S', 'pending')"));
        f.session().work2.execute();
        std::printf("ready\n");
        std::fflush(stdout);
    });
}
