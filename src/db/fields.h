#pragma once
// Field declarations by name, so that one reads at a glance which number is
// a string's length and which field a posted row must have:
//   string(u"SIF_SIFRA"_s, 16, Required), integer(u"SIF_AKTIVNA"_s)
// and the few operations on a list of them (Columns) that let a table's
// columns be declared once for every definition that reads or writes it.

#include "query.h"

#include <QStringView>
#include <initializer_list>

namespace db::fields {

// Whether a row must have a value in the field when it is posted.
enum class Need { Optional, Required };
inline constexpr Need Optional = Need::Optional;
inline constexpr Need Required = Need::Required;

namespace detail {
inline FieldDef make(QString name, FieldType type, int chars, Need need)
{
    FieldDef f;
    f.name = std::move(name);
    f.type = type;
    f.size = chars;
    f.required = need == Required;
    return f;
}
} // namespace detail

inline FieldDef integer(QString name, Need need = Optional) { return detail::make(std::move(name), FieldType::Integer, 0, need); }
inline FieldDef smallInt(QString name, Need need = Optional) { return detail::make(std::move(name), FieldType::SmallInt, 0, need); }
inline FieldDef floating(QString name, Need need = Optional) { return detail::make(std::move(name), FieldType::Float, 0, need); }
// A string field keeps at most `chars` characters of what is written to it.
inline FieldDef string(QString name, int chars, Need need = Optional)
{
    return detail::make(std::move(name), FieldType::String, chars, need);
}
inline FieldDef dateTime(QString name, Need need = Optional) { return detail::make(std::move(name), FieldType::DateTime, 0, need); }

// A field the definition's calculation writes as each row is read; the select has no column of it.
inline FieldDef calculated(FieldDef f)
{
    f.calculated = true;
    return f;
}

// The columns with none of them required: what a definition that only reads
// declares (a field's need is checked when a row is posted, nowhere else).
inline Columns optional(Columns cs)
{
    for (FieldDef& f : cs)
        f.required = false;
    return cs;
}

// The columns with the named ones optional.
inline Columns optional(Columns cs, std::initializer_list<QStringView> names)
{
    for (FieldDef& f : cs)
        for (QStringView n : names)
            if (f.name == n)
                f.required = false;
    return cs;
}

// The columns with the named string keeping at most `chars` characters.
inline Columns withLength(Columns cs, QStringView name, int chars)
{
    for (FieldDef& f : cs)
        if (f.name == name)
            f.size = chars;
    return cs;
}

// The columns but the named ones, in their order.
inline Columns without(Columns cs, std::initializer_list<QStringView> names)
{
    std::erase_if(cs, [&](const FieldDef& f) {
        for (QStringView n : names)
            if (f.name == n)
                return true;
        return false;
    });
    return cs;
}

} // namespace db::fields
