/*
 * Shows the rows of the dupladok query in a grid and hands two of its buttons to a callback as
 * handler names. The grid is bound to the query only between showEvent and hideEvent, and opening
 * the query is left to the caller, as editOpeningOrder does just before showing the window.
 * Button1 accepts the dialog, the result on which editOpeningOrder commits.
 */
#include "form2.h"
#include "ui_form2.h"

#include "editor.h"

#include <QScreen>

namespace review {

Form2::Form2(db::Session& session, Runner run, QWidget* parent)
    : QDialog(parent), session_(session), ui_(std::make_unique<Ui::Form2>()), run_(std::move(run))
{
    ui_->setupUi(this);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    move(screen()->availableGeometry().center() - rect().center());

    ui_->ZeltaDBGrid1->setColumns({{QStringLiteral("NAL_BROJ"), QStringLiteral("NAL_BROJ"), 0},
                                   {QStringLiteral("NAL_DATUM"), QStringLiteral("NAL_DATUM"), 0},
                                   {QStringLiteral("NAL_OPIS"), QStringLiteral("NAL_OPIS"), 0},
                                   {QStringLiteral("DOK_BROJ"), QStringLiteral("DOK_BROJ"), 0}});

    // Must follow setupUi, which sets the object names the handler strings are built from;
    // renaming a button changes the command it runs.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui_->Button2), static_cast<QAbstractButton*>(ui_->Button3)}) {
        const QString handler = objectName() + QLatin1Char('.') + b->objectName() + QStringLiteral("Click");
        connect(b, &QAbstractButton::clicked, this, [this, handler] {
            if (run_)
                run_(handler);
        });
    }
    connect(ui_->Button1, &QAbstractButton::clicked, this, &QDialog::accept);
}

Form2::~Form2() = default;

void Form2::showEvent(QShowEvent* e)
{
    // "UREDI NALOG" has re-read the list just before showing the window.
    ui_->ZeltaDBGrid1->setQuery(&dupladok(session_));
    QDialog::showEvent(e);
}

void Form2::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    ui_->ZeltaDBGrid1->setQuery(nullptr);
}

} // namespace review
