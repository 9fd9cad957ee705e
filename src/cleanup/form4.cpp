/*
 * Builds the dialog, turns button clicks into handler names for the supplied callback, and keeps
 * the layout in step with the window size. The constructor lays out the widgets, sets up grid
 * columns and connections, then records two rectangles that every later resize starts from.
 * Showing the window attaches the session's two queries to the grids, and hiding it detaches them.
 */
#include "form4.h"
#include "ui_form4.h"

#include "cleanup.h"

#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

namespace cleanup {

namespace {
void colour(QWidget* w, const QColor& c)
{
    // Changing a copy of the widget's own palette leaves its other colour roles as they were.
    QPalette p = w->palette();
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}
} // namespace

Form4::Form4(db::Session& session, Runner run, QWidget* parent)
    : QDialog(parent), session_(session), ui_(std::make_unique<Ui::Form4>()), run_(std::move(run))
{
    ui_->setupUi(this);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    // Read after the dialog font is set, so Button4 starts from what it inherits and differs in
    // size.
    QFont big = ui_->Button4->font();
    big.setPixelSize(15);
    ui_->Button4->setFont(big);
    colour(ui_->Button5, QColor(0, 128, 0));
    colour(ui_->Button6, Qt::red);
    ui_->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    move(screen()->availableGeometry().center() - rect().center());

    ui_->ZeltaDBGrid1->setColumns({{QStringLiteral("DOK_BROJ"), QStringLiteral("Broj"), 0},
                                   {QStringLiteral("DOK_DATUM"), QStringLiteral("Datum"), 0},
                                   {QStringLiteral("FAK_PREOSTALI_IZNOS"), QStringLiteral("Fak_preostalo"), 0},
                                   {QStringLiteral("DOK_ID"), QStringLiteral("ID"), 0},
                                   {QStringLiteral("DOK_ZAKLJUCEN"), QStringLiteral("Zakljucen"), 0},
                                   {QStringLiteral("DOK_OPIS"), QStringLiteral("Opis"), 0}});
    ui_->ZeltaDBGrid2->setColumns({{QStringLiteral("DOK_BROJ"), QStringLiteral("Broj av.rn."), 0},
                                   {QStringLiteral("DOK_DATUM"), QStringLiteral("Datum"), 0},
                                   {QStringLiteral("FAK_PREOSTALI_IZNOS"), QStringLiteral("Preostalo"), 0},
                                   {QStringLiteral("DOK_ID"), QStringLiteral("ID"), 0}});

    // Button1 ... Button9 start commands; "Zatvori" only closes, with OK.
    static const QRegularExpression command(QStringLiteral("^Button\\d+$"));
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        // The anchors demand the whole name: "Button4" passes, "BitBtn1" does not and gets its own
        // connection below.
        if (!command.match(b->objectName()).hasMatch())
            continue;
        const QString handler = objectName() + QLatin1Char('.') + b->objectName() + QStringLiteral("Click");
        // The lambda keeps its own copy of the handler name, and an empty callback makes the click
        // do nothing.
        connect(b, &QAbstractButton::clicked, this, [this, handler] {
            if (run_)
                run_(handler);
        });
    }
    connect(ui_->BitBtn1, &QAbstractButton::clicked, this, &QDialog::accept);

    grid1_ = ui_->ZeltaDBGrid1->geometry();
    close_ = ui_->BitBtn1->geometry();
}

// Defaulted here because unique_ptr needs the complete Ui::Form4 to delete it, and the header only
// declares that type.
Form4::~Form4() = default;

void Form4::showEvent(QShowEvent* e)
{
    ui_->ZeltaDBGrid1->setQuery(&invoicesToDelete(session_));
    ui_->ZeltaDBGrid2->setQuery(&advancesToDelete(session_));
    QDialog::showEvent(e);
}

void Form4::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    ui_->ZeltaDBGrid1->setQuery(nullptr);
    ui_->ZeltaDBGrid2->setQuery(nullptr);
}

void Form4::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The invoice grid follows every side of the window, "Zatvori" its bottom right corner.
    const int dw = width() - 1012, dh = height() - 286;
    // Both rectangles start from the recorded geometry, so repeated resizes do not add up. At 1112
    // by 336, dw is 100 and dh 50: the grid grows by that much, the button moves by it.
    ui_->ZeltaDBGrid1->setGeometry(grid1_.adjusted(0, 0, dw, dh));
    ui_->BitBtn1->setGeometry(close_.translated(dw, dh));
}

} // namespace cleanup
