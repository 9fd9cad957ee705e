// The masks of the masked edits as psbatch checks values against them, and the period read from two of them.
#include "console/controls.h"
#include "db/error.h"
#include "support/recordingconsole.h"

#include <gtest/gtest.h>

TEST(Masks, AValueFitsOnlyTheFormItsMaskAllows)
{
    // The masks are copied into locals, and each Case row holds only a reference to one of them,
    // so these two must outlive the table. A control of another form is found under its form's
    // name: both are called MaskEdit1, and the prefix Form4. tells them apart.
    const console::Mask period = console::findControl(QStringLiteral("MaskEdit1"))->mask;
    const console::Mask cutOff = console::findControl(QStringLiteral("Form4.MaskEdit1"))->mask;
    struct Case {
        const console::Mask& mask;
        const char* text;
        bool fits;
    } cases[] = {
        {period, "01.01.2021", true},
        {period, "01.01.", true}, // the year may be left out, as the window lets it
        {period, "1.01.2021", false},
        {period, "hello", false},
        {period, "01.01.2021 12:00", false},
        {period, "01/01/2021", false},
        {period, "", false},
        {cutOff, "01.01.2022", true},
        {cutOff, "31.02.2022", true}, // the form fits; dateMisfit refuses the day
        {cutOff, "01.01.2022 12:00", false},
        {cutOff, "01.01.2022 00:00", false},
        {cutOff, "01.01.22", false},
        {cutOff, " 01.01.2022", false},
    };
    // The shape of the whole text is judged, not only its start: a trailing time, a leading blank,
    // a one-digit day and a two-digit year each make it fail.
    for (const Case& c : cases)
        EXPECT_EQ(console::fitsMask(c.mask, QString::fromUtf8(c.text)), c.fits) << c.text;
}

TEST(Masks, EveryMaskedEditHasAMaskItsDefaultFits)
{
    // Walks the whole control table, so a masked edit added later is checked without a change
    // here. Its default has to fit its own mask; with a mask that refuses an empty text, as
    // MaskEdit1's does, that means a default must be given.
    for (const auto& c : console::controls()) {
        if (c.kind != console::ControlKind::MaskEdit)
            continue;
        EXPECT_FALSE(c.mask.input.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(c.mask.form, QStringLiteral("dd.mm.yyyy")) << c.name.toStdString();
        EXPECT_TRUE(console::fitsMask(c.mask, c.defaultText)) << c.name.toStdString();
    }
}

TEST(Masks, ADateEditRefusesADayThatDoesNotExistNamingItself)
{
    // The whole control is needed here and not just its mask, because the refusal names the
    // control. These are references to the entries findControl points at, not copies.
    const console::ControlInfo& period = *console::findControl(QStringLiteral("MaskEdit2"));
    const console::ControlInfo& cutOff = *console::findControl(QStringLiteral("Form4.MaskEdit1"));
    struct Case {
        const console::ControlInfo& control;
        const char* text;
        // Some rows give the full message, to pin the control's name and the quoted text, others
        // only the reason. Without a year a day is taken if some year has it: 29.02. passes, while
        // 31.04. fails because April never has 31 days.
        const char* why; // empty: taken
    } cases[] = {
        {period, "31.12.2021", ""},
        {period, "29.02.2024", ""},
        {period, "29.02.", ""}, // no year: a leap day may be meant
        {period, "31.02.2021", "MaskEdit2 does not take 31.02.2021: there is no such day"},
        {period, "29.02.2023", "no such day"},
        {period, "31.04.", "no such day"},
        {period, "00.01.2021", "no such day"},
        {period, "01.00.2021", "no such day"},
        {period, "hello", "MaskEdit2 does not take hello: it takes dd.mm.yyyy"},
        {cutOff, "31.02.2022", "Form4.MaskEdit1 does not take 31.02.2022: there is no such day"},
        {cutOff, "01.13.2022", "no such day"},
    };
    for (const Case& c : cases) {
        const QString why = console::dateMisfit(c.control, QString::fromUtf8(c.text));
        // Every string contains the empty one, so a row that expects the text to be taken has to
        // test for an empty answer instead; the contains check would pass with whatever message
        // came back.
        if (*c.why)
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << c.text << ": " << why.toStdString();
        else
            EXPECT_TRUE(why.isEmpty()) << c.text << ": " << why.toStdString();
    }
}

// A period the operator typed wrong is the operator's error, not the server's:
// it is an AppError with the text the error box shows.
TEST(Period, ATextThatIsNoDayOrAReversedPeriodIsTheOperatorsError)
{
    // In the first row month 13 is refused. Its message shows 00:00:00 although nobody typed a
    // time, so the text is completed to midnight before it is converted. In the second row both
    // days exist and only their order is wrong.
    struct Case {
        const char* first;
        const char* last;
        const char* error;
    } const cases[] = {
        {"31.13.2021", "31.12.2021", "'31.13.2021 00:00:00' is not a valid date and time"},
        {"31.12.2021", "01.01.2021", "the period is reversed: MaskEdit1 (31.12.2021) is after MaskEdit2 (01.01.2021)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // A fresh console for each row, so no text of the row before is left in the edits.
        testdb::RecordingConsole console;
        // Both texts are set outside the try block: the error has to come from reading the period,
        // not from filling the edits.
        console.setText(QStringLiteral("MaskEdit1"), QLatin1String(c.first));
        console.setText(QStringLiteral("MaskEdit2"), QLatin1String(c.last));
        // The type is checked by the catch clause. Another kind of exception passes it by and
        // fails the test, and no exception at all reaches ADD_FAILURE.
        try {
            console::period(console);
            ADD_FAILURE() << "no error";
        } catch (const db::AppError& e) {
            EXPECT_EQ(e.message(), QLatin1String(c.error));
        }
    }
}

// psbatch's output of a deletion: the memo's document ids counted in one
// line where the next line comes (or the step ends), the failures printed.
TEST(BatchConsole, MemoIdsAreCountedUnlessAskedForAndFailuresAlwaysPrinted)
{
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "counted");
        std::FILE* f = std::tmpfile();
        ASSERT_TRUE(f);
        {
            // The inner block ends the console's life before the file is read, so whatever it
            // still writes on its way out is included. The stream itself stays open and is closed
            // further down.
            console::BatchConsole out(f, nullptr);
            out.setMemoIds(verbose, true);
            out.windowLog(QStringLiteral("Form4"), QStringLiteral("nema trigera> T1"));
            // Counted, the first two ids are held until the except line comes, which puts out the
            // count of 2 ahead of itself. The last id has no line after it in this step, so
            // endOfStep has to put out the count of 1.
            for (const char* l : {"156392", "156393", "except> 156394", "156395"})
                out.windowLog(QStringLiteral("Form4"), QLatin1String(l));
            out.endOfStep();
            out.log(QStringLiteral("next"));
        }
        // C requires repositioning between writing to a stream and reading from it; this also goes
        // back to the start.
        std::rewind(f);
        QByteArray text;
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, qsizetype(n));
        std::fclose(f);
        const QStringList counted{
            "Form4: nema trigera> T1",
            "Form4: 2 document id line(s) of its memo left out here (the run record keeps them; --verbose prints them)",
            "Form4: except> 156394",
            "Form4: 1 document id line(s) of its memo left out here (the run record keeps them; --verbose prints them)",
            "next"};
        const QStringList all{"Form4: nema trigera> T1", "Form4: 156392", "Form4: 156393", "Form4: except> 156394", "Form4: 156395",
                              "next"};
        // The text ends in a newline, which would otherwise give an empty last piece that neither
        // list has.
        EXPECT_EQ(QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts), verbose ? all : counted);
    }
}
