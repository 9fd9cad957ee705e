// The masks of the masked edits as psbatch checks values against them.
#include "console/controls.h"

#include <gtest/gtest.h>

TEST(Masks, AValueFitsOnlyTheFormItsMaskAllows)
{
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
        {cutOff, "31.02.2022", true}, // the form fits; the date conversion refuses it
        {cutOff, "01.01.2022 12:00", false},
        {cutOff, "01.01.2022 00:00", false},
        {cutOff, "01.01.22", false},
        {cutOff, " 01.01.2022", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::fitsMask(c.mask, QString::fromUtf8(c.text)), c.fits) << c.text;
}

TEST(Masks, EveryMaskedEditHasAMaskItsDefaultFits)
{
    for (const auto& c : console::controls()) {
        if (c.kind != console::ControlKind::MaskEdit)
            continue;
        EXPECT_FALSE(c.mask.input.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(c.mask.form, QStringLiteral("dd.mm.yyyy")) << c.name.toStdString();
        EXPECT_TRUE(console::fitsMask(c.mask, c.defaultText)) << c.name.toStdString();
    }
}
