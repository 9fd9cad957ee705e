#include "form1.h"
#include "commands.h"
#include "guidedopening.h"
#include "shell.h"
#include "ui_form1.h"

#include "console/controls.h"
#include "db/error.h"
#include "controls/zeltabutton.h"
#include "controls/zeltadbgrid.h"
#include "prepare/accountlist.h"
#include "cleanup/form4.h"
#include "opening/dokform.h"
#include "opening/nalform.h"
#include "review/debugform.h"
#include "review/ps_iosfixform.h"
#include "review/form2.h"
#include "transfer/definitions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace app {

namespace {
const QString Title = QStringLiteral("PS");
// The controls above the log pane end at y 453; below this the pane would
// shrink under a few lines.
constexpr int MinimumHeight = 540;

// The widget of type T named `name` under `parent`: the window's own form
// makes it, so a missing one is a fault of the form, named.
template <class T> T* child(const QObject& parent, const QString& name)
{
    auto* w = parent.findChild<T*>(name);
    if (!w)
        throw db::AppError(QStringLiteral("%1 has no %2 named %3")
                              .arg(parent.objectName(), QString::fromLatin1(T::staticMetaObject.className()), name));
    return w;
}
} // namespace

void setUpApplication() { QApplication::setApplicationName(Title); }

QPixmap doneMarkerPixmap()
{
    // A red smiling face on white, as the symbol font would show it.
    QPixmap p(15, 15);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::red, 1.2));
    g.drawEllipse(QRectF(1, 1, 13, 13));
    g.setBrush(Qt::red);
    g.drawEllipse(QPointF(5.2, 5.5), 1, 1.2);
    g.drawEllipse(QPointF(9.8, 5.5), 1, 1.2);
    g.setBrush(Qt::NoBrush);
    g.drawArc(QRectF(4, 5, 7, 5.5), 200 * 16, 140 * 16);
    return p;
}

QPixmap connectedPixmap(bool connected)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(connected ? QColor(0, 150, 0) : QColor(200, 0, 0));
    g.drawEllipse(QRectF(1, 1, 14, 14));
    g.setPen(QPen(Qt::white, 2));
    if (connected) {
        g.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
    } else {
        g.drawLine(QPointF(5, 5), QPointF(11, 11));
        g.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    return p;
}

Form1::Form1(const db::ConnectionSettings& settings, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::Form1>()), session_(std::make_unique<db::Session>(settings))
{
    ui_->setupUi(this);
    // Narrower, captions would be cut; lower, the log pane keeps a few lines.
    setMinimumSize(width(), MinimumHeight);

    QFont mono = ui_->Memo1->font();
    mono.setStyleHint(QFont::TypeWriter);
    ui_->Memo1->setFont(mono);
    ui_->SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui_->SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (auto* mark : {ui_->P1_NO, ui_->P2_NO})
        mark->setPixmap(connectedPixmap(false));
    for (auto* mark : {ui_->P1_YES, ui_->P2_YES}) {
        mark->setPixmap(connectedPixmap(true));
        mark->hide();
    }
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    for (const auto& c : console::controls()) {
        if (c.kind != console::ControlKind::Marker)
            continue;
        auto* marker = child<QLabel>(*this, c.name);
        marker->setPalette(white);
        marker->setPixmap(doneMarkerPixmap());
        marker->hide();
    }
    ui_->Label9->hide();
    ui_->ZeltaDBGrid2->setColumns({{QStringLiteral("NZR_RACUN"), QStringLiteral("Raeun"), 80},
                                   {QStringLiteral("SIF_NAZIV"), QStringLiteral("Naziv"), 0}});
    ui_->ZeltaDBGrid1->setColumns({{QStringLiteral("KONTO"), QStringLiteral("Konta sa subanalitikom"), 0}});
    ui_->ZeltaDBGrid2->setQuery(&session_->definition(QStringLiteral("nzr"), db::Side::Source, transfer::declareNzr));
    ui_->ZeltaDBGrid1->setQuery(&prepare::subana(*session_));
    ui_->ZeltaDBGrid1->setFocusPolicy(Qt::ClickFocus);
    // The character set beside each path: what a NONE database's texts are in.
    for (auto [box, conn] : {std::pair{ui_->ComboBox1, &session_->db1}, std::pair{ui_->ComboBox2, &session_->db2}}) {
        box->addItem(QStringLiteral("detect"));
        box->addItems(db::Charset::names());
        box->setCurrentText(conn->configuredCharset().isEmpty() ? QStringLiteral("detect") : conn->configuredCharset());
        connect(box, &QComboBox::currentTextChanged, this, [conn](const QString& set) { conn->setCharset(set); });
    }

    createSecondaryWindows();
    wireCommands();
    // The guided year opening: the same commands, in the script's order.
    auto* guided = new QPushButton(QStringLiteral("Otvaranje godine"), centralWidget());
    guided->setObjectName(QStringLiteral("GuidedOpeningButton"));
    guided->setToolTip(QStringLiteral("A whole year opening in one window: its options, the check before it, every step in order, the tie-out and the report."));
    guided->setGeometry(420, 280, 166, 22); // in the column of the order commands, under them
    connect(guided, &QPushButton::clicked, this, [this] {
        QWidget* w = window(QStringLiteral("GuidedOpening"));
        if (!w) {
            w = new GuidedOpening(*this, this);
            w->setWindowFlag(Qt::Window);
            windows_.insert(QStringLiteral("GuidedOpening"), w);
        }
        w->show();
        w->raise();
    });
    // Every masked edit takes the mask of the one list psbatch checks values against.
    for (const auto& c : console::controls())
        if (c.kind == console::ControlKind::MaskEdit)
            controlAs<QLineEdit>(c.name)->setInputMask(c.mask.input);
    setUpLogPane();
    // Both connections try their default database once; the rows show how it went.
    attachAtStart(*session_, *this, settings);

    // What the window does once it is made.
    for (int i = 3; i <= 8; ++i)
        child<QLineEdit>(*this, QStringLiteral("Edit%1").arg(i))->clear();
    move(screen()->availableGeometry().center() - rect().center());
}

Form1::~Form1()
{
    // The grids let go of their definitions before the session goes.
    ui_->ZeltaDBGrid1->setQuery(nullptr);
    ui_->ZeltaDBGrid2->setQuery(nullptr);
    if (!ended_) {
        try {
            endSession(*session_);
        } catch (...) {
        }
    }
}

std::function<void(const QString&)> Form1::windowRunner()
{
    // A secondary window is shown modally from a command of this window, whose
    // run already holds the guard: the window's own commands are guarded here,
    // one at a time and never nested in each other.
    auto running = std::make_shared<bool>(false);
    return [this, running](const QString& handler) {
        const Command* c = findCommand(handler);
        if (!c || *running)
            return;
        *running = true;
        const bool wasBusy = std::exchange(busy_, true);
        runCommand(*c, *session_, *this);
        busy_ = wasBusy;
        *running = false;
    };
}

void Form1::createSecondaryWindows()
{
    // Created hidden at start, in this order, after the main window; each
    // but the debug window captioned and sized by its own form.
    auto keep = [this](const char* name, QWidget* w) {
        w->hide();
        windows_.insert(QString::fromLatin1(name), w);
    };
    // Kept for the whole run.
    keep("nalform", new opening::NalForm(this));
    keep("dokform", new opening::DokForm(this));
    auto* debug = new review::DebugForm(this);
    debugWindow_ = debug;
    debug->setObjectName(QStringLiteral("debugform"));
    debug->setWindowTitle(QStringLiteral("debug form"));
    debug->resize(459, 319);
    keep("debugform", debug);
    // Shown modally from Button24Click ("UREDI NALOG"); its two commands are
    // guarded like the deletion window's.
    keep("Form2", new review::Form2(*session_, windowRunner(), this));
    // Shown modally from Button28Click ("Proveri Saldo"); its "check" is
    // guarded like the deletion window's commands.
    keep("PS_IOSfixForm", new review::PS_IOSfixForm(windowRunner(), this));
    // Shown modally from SpeedButton2Click, whose run guards the main window's
    // buttons: the window's own commands are guarded here, one at a time and
    // never nested in each other.
    keep("Form4", new cleanup::Form4(*session_, windowRunner(), this));
}

void Form1::wireCommands()
{
    for (const auto& c : commands()) {
        if (c.control.isEmpty())
            continue; // a step without a button (an empty name would match any)
        const qsizetype dot = c.control.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            // Wired by its own window; the tooltip comes from the table all the same.
            if (QWidget* owner = window(c.control.left(dot)))
                if (auto* button = owner->findChild<QAbstractButton*>(c.control.mid(dot + 1)))
                    button->setToolTip(c.tooltip);
            continue;
        }
        auto* button = findChild<QAbstractButton*>(c.control);
        if (!button)
            continue;
        button->setToolTip(c.tooltip);
        const QString handler = c.handler;
        connect(button, &QAbstractButton::clicked, this, [this, handler] { click(handler); });
    }
}

bool Form1::click(const QString& handler) { return run(handler, *this); }

bool Form1::run(const QString& handler, console::Console& through)
{
    const Command* c = findCommand(handler);
    if (!c || busy_)
        return false; // commands never run nested
    busy_ = true;
    const bool ok = runCommand(*c, *session_, through);
    busy_ = false;
    return ok;
}

void Form1::setUpLogPane()
{
    auto* save = new QAction(QStringLiteral("Save log as…"), this);
    save->setObjectName(QStringLiteral("saveLog"));
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    connect(save, &QAction::triggered, this, &Form1::saveLogAs);
    addAction(save); // Ctrl+S anywhere in the window
    auto* clear = new QAction(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("clearLog"));
    connect(clear, &QAction::triggered, ui_->Memo1, &QPlainTextEdit::clear);

    ui_->Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->Memo1, &QWidget::customContextMenuRequested, this, [this, save, clear](const QPoint& at) {
        // The pane's own menu (copy, select all, ...) with the two of the log.
        std::unique_ptr<QMenu> menu(ui_->Memo1->createStandardContextMenu(at));
        menu->setObjectName(QStringLiteral("logMenu"));
        menu->addSeparator();
        menu->addAction(save);
        menu->addAction(clear);
        menu->exec(ui_->Memo1->viewport()->mapToGlobal(at));
    });
}

void Form1::saveLogAs()
{
    QFileDialog dialog(this, QStringLiteral("Save log as"));
    dialog.setObjectName(QStringLiteral("saveLogDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")});
    dialog.selectFile(QStringLiteral("ps-log.txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveLog(dialog.selectedFiles().first());
}

bool Form1::saveLog(const QString& file)
{
    QSaveFile f(file);
    QString text = ui_->Memo1->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    if (f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0 && f.commit())
        return true;
    error(QStringLiteral("The log could not be saved to %1: %2").arg(file, f.errorString()));
    return false;
}

QWidget* Form1::window(const QString& name) const { return windows_.value(name, nullptr); }

QPlainTextEdit* Form1::debugMemo() const
{
    auto* d = qobject_cast<review::DebugForm*>(debugWindow_.data());
    return d ? d->memo() : nullptr;
}

QWidget* Form1::control(const QString& name) const
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QWidget* w = nullptr;
    if (dot < 0) {
        w = findChild<QWidget*>(name);
    } else if (QWidget* owner = window(name.left(dot))) {
        w = owner->findChild<QWidget*>(name.mid(dot + 1));
    }
    if (!w)
        throw db::AppError(QStringLiteral("Unknown control %1").arg(name));
    return w;
}

template <class T> T* Form1::controlAs(const QString& name) const
{
    auto* w = qobject_cast<T*>(control(name));
    if (!w)
        throw db::AppError(QStringLiteral("Control %1 is not a %2").arg(name, QString::fromLatin1(T::staticMetaObject.className())));
    return w;
}

void Form1::log(const QString& line) { ui_->Memo1->appendPlainText(line); }

void Form1::clearLog() { ui_->Memo1->clear(); }

void Form1::message(const QString& text) { QMessageBox::information(this, Title, text); }

void Form1::error(const QString& text) { QMessageBox::critical(this, Title, text); }

console::ModalResult Form1::confirm(const QString& text)
{
    return QMessageBox::question(this, Title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok
               ? console::ModalResult::Ok
               : console::ModalResult::Cancel;
}

void Form1::showDone(const QString& marker) { control(marker)->show(); }

void Form1::progressReset(const QString& bar) { controlAs<QProgressBar>(bar)->setValue(0); }

void Form1::progressMaximum(const QString& bar, int maximum)
{
    auto* b = controlAs<QProgressBar>(bar);
    // A bar of range 0..0 is Qt's endless "busy" bar: a loop of no rows
    // leaves a still, empty one.
    if (maximum <= 0) {
        b->setRange(0, 1);
        b->setValue(0);
        return;
    }
    b->setMaximum(maximum);
}

void Form1::progressStep(const QString& bar, const QString& counter, int row, int count)
{
    if (!counter.isEmpty())
        controlAs<QLabel>(counter)->setText(QStringLiteral("%1/%2").arg(row).arg(count));
    auto* b = controlAs<QProgressBar>(bar);
    b->setValue(std::min(b->value() + 1, b->maximum()));
    processEvents();
}

QString Form1::text(const QString& name) const
{
    QWidget* w = control(name);
    if (const auto* info = console::findControl(name)) {
        if (info->kind == console::ControlKind::Marker)
            return w->isHidden() ? QStringLiteral("0") : QStringLiteral("1");
        if (info->kind == console::ControlKind::Grid) {
            const db::Query* q = controlAs<ZeltaDBGrid>(name)->query();
            return QString::number(q && q->isOpen() ? q->recNo() : 0);
        }
    }
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    throw db::AppError(QStringLiteral("Control %1 has no text").arg(name));
}

void Form1::setText(const QString& name, const QString& value)
{
    QWidget* w = control(name);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(value);
    else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
        b->setChecked(value == QLatin1String("1"));
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(value);
    else
        throw db::AppError(QStringLiteral("Control %1 takes no text").arg(name));
}

console::ModalResult Form1::showModal(const QString& name)
{
    auto* dialog = qobject_cast<QDialog*>(window(name));
    if (!dialog)
        throw db::AppError(QStringLiteral("Unknown window %1").arg(name));
    return dialog->exec() == QDialog::Accepted ? console::ModalResult::Ok : console::ModalResult::Cancel;
}

void Form1::newDebugWindow()
{
    auto* d = new review::DebugForm(this);
    d->setObjectName(QStringLiteral("debugform"));
    debugWindow_ = d;
    d->show();
}

void Form1::debug(const QString& line)
{
    // Lines for a window the operator closed meanwhile are dropped with it.
    if (auto* d = qobject_cast<review::DebugForm*>(debugWindow_.data()))
        d->append(line);
}

void Form1::windowLog(const QString& name, const QString& line)
{
    QWidget* w = window(name);
    auto* memo = w ? w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")) : nullptr;
    if (!memo)
        throw db::AppError(QStringLiteral("Window %1 has no memo").arg(name));
    memo->appendPlainText(line);
}

void Form1::processEvents() { QApplication::processEvents(); }

QString Form1::chooseDatabaseFile()
{
    QFileDialog od1(this);
    od1.setObjectName(QStringLiteral("od1"));
    od1.setDefaultSuffix(QStringLiteral("gdb"));
    od1.setNameFilters({QStringLiteral("Firebird databases (*.fdb *.gdb)"), QStringLiteral("All files (*)")});
    od1.setFileMode(QFileDialog::ExistingFile);
    if (od1.exec() != QDialog::Accepted || od1.selectedFiles().isEmpty())
        return {};
    return od1.selectedFiles().first();
}

void Form1::connectionMark(const QString& row, bool connected, const QString& reason)
{
    QWidget* yes = control(row + QStringLiteral("_YES"));
    QWidget* no = control(row + QStringLiteral("_NO"));
    yes->setVisible(connected);
    no->setVisible(!connected);
    no->setToolTip(reason);
}

void Form1::rememberDatabase(const QString& row, const QString& name)
{
    // With the character set it was attached with: the choice beside the path.
    const bool stored = row == QLatin1String("P1") ? db::ConnectionSettings::saveSource(name, session_->db1.configuredCharset())
                                                   : db::ConnectionSettings::saveDestination(name, session_->db2.configuredCharset());
    if (!stored)
        log(QStringLiteral("The settings file %1 could not be written.").arg(db::ConnectionSettings::fileName()));
}

void Form1::requestClose()
{
    QTimer::singleShot(0, this, &QWidget::close);
}

void Form1::closeEvent(QCloseEvent* e)
{
    if (busy_) {
        e->ignore(); // a command is still running
        return;
    }
    if (!ended_) {
        ended_ = true;
        try {
            endSession(*session_);
        } catch (const std::exception& ex) {
            error(QString::fromUtf8(ex.what()));
        }
    }
    QMainWindow::closeEvent(e);
}

void Form1::endOnSignal()
{
    bool failed = false;
    if (!ended_) {
        ended_ = true;
        try {
            endSession(*session_);
        } catch (const std::exception& ex) {
            failed = true;
            std::fprintf(stderr, "PS: %s\n", ex.what());
        }
    }
    if (busy_) {
        // A command runs beneath this call (its loop let the event in); with
        // the connections ended it must not go on.
        std::fflush(nullptr);
        std::_Exit(failed ? 1 : 0);
    }
    QApplication::exit(failed ? 1 : 0);
}

void Form1::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // The log pane grows with the window on every side.
    const QWidget* c = centralWidget();
    ui_->Memo1->setGeometry(4, 454, std::max(100, c->width() - 8), std::max(60, c->height() - 458));
}

} // namespace app
