/*
 * Builds the table of controls once, indexes it by name, and turns the texts they hold into
 * checked values. findControl points into the vector that controls() returns, so the table must
 * not change after its first use. Checking comes in two forms: dateMisfit judges a given text and
 * returns the reason against it, while period and integerField read their fields through a Console
 * and throw.
 */
#include "controls.h"

#include "console/console.h"
#include "console/format.h"
#include "db/error.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

namespace console {

namespace {
// The period fields and the header dialogs' dates: day and month must be
// there, the year may be left out; the deletion window's cut-off is a whole date.
const Mask PeriodDate{QStringLiteral("00.00.9999;_"), QStringLiteral("dd.mm.yyyy")};
// Each year digit is a 0 here, so "01.01." and "01.01.22" do not fit, where PeriodDate takes both.
const Mask CutOffDate{QStringLiteral("00.00.0000; "), QStringLiteral("dd.mm.yyyy")};

std::vector<ControlInfo> makeControls()
{
    using K = ControlKind;
    // Fields in order: name, kind, default text, group, mask. The fourth is the radio group for a
    // radio button but the definition shown for a grid. Grid rows count from 1, so the default "0"
    // stands on none.
    std::vector<ControlInfo> c = {
        {QStringLiteral("Edit13"), K::Edit, QStringLiteral("127.0.0.1"), {}},
        {QStringLiteral("Edit1"), K::Edit, QStringLiteral("... putanja"), {}},
        {QStringLiteral("Edit12"), K::Edit, QStringLiteral("127.0.0.1"), {}},
        {QStringLiteral("Edit2"), K::Edit, QStringLiteral("... putanja"), {}},
        {QStringLiteral("MaskEdit1"), K::MaskEdit, QStringLiteral("01.01.2021"), {}, PeriodDate},
        {QStringLiteral("MaskEdit2"), K::MaskEdit, QStringLiteral("31.12.2021"), {}, PeriodDate},
        {QStringLiteral("CheckBox1"), K::Check, QStringLiteral("0"), {}},
        {QStringLiteral("CheckBox2"), K::Check, QStringLiteral("0"), {}},
        {QStringLiteral("CheckBox3"), K::Check, QStringLiteral("0"), {}},
        {QStringLiteral("CheckBox4"), K::Check, QStringLiteral("0"), {}},
        {QStringLiteral("CheckBox5"), K::Check, QStringLiteral("1"), {}},
        {QStringLiteral("CheckBox6"), K::Check, QStringLiteral("0"), {}},
        {QStringLiteral("CheckBox7"), K::Check, QStringLiteral("0"), {}},
        {QStringLiteral("CheckBoxLirsaRoba"), K::Check, QStringLiteral("0"), {}},
        {QStringLiteral("RadioButton1"), K::Radio, QStringLiteral("1"), QStringLiteral("ios")},
        {QStringLiteral("RadioButton2"), K::Radio, QStringLiteral("0"), QStringLiteral("ios")},
        {QStringLiteral("Edit3"), K::Edit, {}, {}},
        {QStringLiteral("Edit4"), K::Edit, {}, {}},
        {QStringLiteral("Edit5"), K::Edit, {}, {}},
        {QStringLiteral("Edit6"), K::Edit, {}, {}},
        {QStringLiteral("Edit7"), K::Edit, {}, {}},
        {QStringLiteral("Edit8"), K::Edit, {}, {}},
        {QStringLiteral("Edit9"), K::Edit, QStringLiteral("Edit9"), {}},
        {QStringLiteral("Edit10"), K::Edit, {}, {}},
        {QStringLiteral("Edit11"), K::Edit, {}, {}},
        {QStringLiteral("Edit14"), K::Edit, {}, {}},
        {QStringLiteral("Edit15"), K::Edit, {}, {}},
        {QStringLiteral("Edit16"), K::Edit, QStringLiteral("EUR"), {}},
        {QStringLiteral("Edit17"), K::Edit, {}, {}},
        {QStringLiteral("Edit18"), K::Edit, {}, {}},
        {QStringLiteral("Edit19"), K::Edit, {}, {}},
        {QStringLiteral("Edit20"), K::Edit, {}, {}},
        {QStringLiteral("ZeltaDBGrid1"), K::Grid, QStringLiteral("0"), QStringLiteral("Subana")},
        {QStringLiteral("ZeltaDBGrid2"), K::Grid, QStringLiteral("0"), QStringLiteral("nzr")},
        // The opening-order and opening-document header dialogs.
        {QStringLiteral("nalform.Edit1"), K::Edit, QStringLiteral("00"), {}},
        {QStringLiteral("nalform.Edit2"), K::Edit, QStringLiteral("PS"), {}},
        {QStringLiteral("nalform.MaskEdit1"), K::MaskEdit, QStringLiteral("01.01.2022"), {}, PeriodDate},
        {QStringLiteral("dokform.Edit1"), K::Edit, QStringLiteral("00"), {}},
        {QStringLiteral("dokform.Edit2"), K::Edit, QStringLiteral("PS"), {}},
        {QStringLiteral("dokform.MaskEdit1"), K::MaskEdit, QStringLiteral("01.01.2022"), {}, PeriodDate},
    };
    // The deletion window. Its labels are written by the commands and kept like edits.
    const std::vector<ControlInfo> form4 = {
        {QStringLiteral("Form4.MaskEdit1"), K::MaskEdit, QStringLiteral("01.01.2022"), {}, CutOffDate},
        {QStringLiteral("Form4.Edit1"), K::Edit, QStringLiteral("-1"), {}},
        {QStringLiteral("Form4.Edit4"), K::Edit, QStringLiteral("0"), {}},
        {QStringLiteral("Form4.CheckBox1"), K::Check, QStringLiteral("1"), {}},
        {QStringLiteral("Form4.RadioButton1"), K::Radio, QStringLiteral("1"), QStringLiteral("Form4.kind")},
        {QStringLiteral("Form4.RadioButton2"), K::Radio, QStringLiteral("0"), QStringLiteral("Form4.kind")},
        {QStringLiteral("Form4.Edit2"), K::Edit, {}, {}},
        {QStringLiteral("Form4.Edit3"), K::Edit, {}, {}},
        {QStringLiteral("Form4.Label3"), K::Edit, QStringLiteral("0%"), {}},
        {QStringLiteral("Form4.Label5"), K::Edit, QStringLiteral("Tabela DNEVNIK u toku..."), {}},
        {QStringLiteral("Form4.ZeltaDBGrid1"), K::Grid, QStringLiteral("0"), QStringLiteral("FakZaBrisanje")},
        {QStringLiteral("Form4.ZeltaDBGrid2"), K::Grid, QStringLiteral("0"), QStringLiteral("AvansiZaBrisanje")},
    };
    // One list holds all the windows; the "Form4." prefix keeps this window's MaskEdit1 or
    // CheckBox1 apart from the main window's, as the name is the key of the index.
    c.insert(c.end(), form4.begin(), form4.end());
    // The opening-order editor: the difference "fix" removes, and its list.
    c.push_back({QStringLiteral("Form2.Edit1"), K::Edit, {}, {}});
    c.push_back({QStringLiteral("Form2.ZeltaDBGrid1"), K::Grid, QStringLiteral("0"), QStringLiteral("dupladok")});
    // The open-item verification window: its partner counter.
    c.push_back({QStringLiteral("PS_IOSfixForm.Label1"), K::Edit, QStringLiteral("0/0"), {}});
    // The numbers skip 17 to 21, so findControl knows no Panel17.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 22})
        c.push_back({QStringLiteral("Panel%1").arg(i), K::Marker, QStringLiteral("0"), {}});
    return c;
}
} // namespace

const std::vector<ControlInfo>& controls()
{
    // Initialised on the first call and const from then on. Callers get a reference, so the
    // entries keep their addresses, which findControl relies on.
    static const std::vector<ControlInfo> all = makeControls();
    return all;
}

const ControlInfo* findControl(const QString& name)
{
    static const QHash<QString, const ControlInfo*> index = [] {
        QHash<QString, const ControlInfo*> h;
        // The reference matters: with a copy, the index would hold the address of a loop variable
        // that is gone.
        for (const auto& c : controls())
            h.insert(c.name, &c);
        return h;
    }();
    // Null for an unknown name, so a caller must test the result before using it.
    return index.value(name, nullptr);
}

bool fitsMask(const Mask& mask, const QString& text)
{
    // What follows ';' is the blank shown for an empty place, not part of the text.
    const QString positions = mask.input.section(QLatin1Char(';'), 0, 0);
    // Builds an anchored pattern one place at a time: 00.00.9999 becomes two digits, a dot, two
    // digits, a dot and up to four digits, so "05.03." and "05.03.2021" fit but "5.3.2021" does
    // not. Other characters are escaped, or the dot would match any character.
    QString pattern = QStringLiteral("^");
    for (const QChar ch : positions) {
        if (ch == QLatin1Char('0'))
            pattern += QStringLiteral("[0-9]");
        else if (ch == QLatin1Char('9'))
            pattern += QStringLiteral("[0-9]?");
        else
            pattern += QRegularExpression::escape(QString(ch));
    }
    pattern += QLatin1Char('$');
    return QRegularExpression(pattern).match(text).hasMatch();
}

QString dateMisfit(const ControlInfo& c, const QString& text)
{
    // The mask goes first: past a date mask the text is digits and dots in their places, so the
    // toInt calls below meet no letters. A control without a mask never gets a date through, as
    // its empty pattern takes only an empty text.
    if (!fitsMask(c.mask, text))
        return QStringLiteral("%1 does not take %2: it takes %3").arg(c.name, text, c.mask.form);
    const QStringList parts = text.split(QLatin1Char('.'));
    // A year of fewer than four digits is replaced by 2000, a leap year, so "29.02." is taken,
    // while "29.02.2021" is judged by its own year and refused.
    const int year = parts.value(2).size() == 4 ? parts.value(2).toInt() : 2000;
    if (!QDate(year, parts.value(1).toInt(), parts.value(0).toInt()).isValid())
        return QStringLiteral("%1 does not take %2: there is no such day").arg(c.name, text);
    return {};
}

Period period(const Console& c, const QString& firstTime, const QString& lastTime)
{
    const QString from = c.text(QStringLiteral("MaskEdit1")), to = c.text(QStringLiteral("MaskEdit2"));
    // Braces evaluate left to right, so with two bad fields the error is about MaskEdit1. With the
    // default time, "01.01.2021" is converted as "01.01.2021 00:00:00".
    const Period p{format::parseDateTime(from + firstTime), format::parseDateTime(to + lastTime)};
    // Reversed, every select of the period is empty and the opening would be written empty.
    if (p.last.date() < p.first.date())
        throw db::AppError(QStringLiteral("the period is reversed: MaskEdit1 (%1) is after MaskEdit2 (%2)").arg(from, to));
    // Only the dates were compared, so a period of a single day passes whatever times were
    // appended.
    return p;
}

std::int32_t integerField(const Console& c, const QString& control)
{
    const QString text = c.text(control);
    // An empty hand-over field is a step run before the one that fills it.
    static const QStringList handedOver{QStringLiteral("Edit3"), QStringLiteral("Edit4"), QStringLiteral("Edit5"),
                                        QStringLiteral("Edit6"), QStringLiteral("Edit7"), QStringLiteral("Edit8")};
    // Tested before the conversion, whose error would not name the steps to run; a field of blanks
    // counts as empty. Other empty fields go on to parseInt32.
    if (text.trimmed().isEmpty() && handedOver.contains(control))
        throw db::AppError(QStringLiteral("%1 is empty: PS_DOK hands over Edit3 and Edit4, NAL i DNN Edit5 to Edit8; run them first")
                               .arg(control));
    return format::parseInt32(text);
}

} // namespace console
