#pragma once
// Small text helpers of the definitions and commands.

#include <QString>
#include <QStringList>

namespace db {

// A multi-line SQL text, its lines joined with line breaks.
inline QString sqlLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// Leading and trailing blanks and control characters removed.
inline QString trimBlanks(const QString& text)
{
    auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
    qsizetype b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// A code or name as the code-list transfers write it: trimmed, "?" when
// nothing is left.
inline QString writtenCode(const QString& text)
{
    const QString t = trimBlanks(text);
    return t.isEmpty() ? QStringLiteral("?") : t;
}

} // namespace db
