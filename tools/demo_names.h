#pragma once
// Names, places and goods of the demo year.

#include "demo_random.h"

#include <QString>

namespace mkdemo {

struct Article {
    QString name;
    QString shortName;
    QString unit;
    bool fractional; // sold by weight, volume or length
    int group;       // index of the goods group
};

// Off by default. On, a share of the names is drawn from lists that hold
// č ć š đ ž Č Ć Š Đ Ž (each list all of them) and the goods groups are
// named with them, for databases in other character sets. Set once, before
// anything is drawn.
void setNationalNames(bool on);
bool nationalNames();
// A text written without the letters, as the code lists' fixed texts are:
// unchanged, or with national names on, each word of it that has them spelt
// with them ("Troskovi" -> "Troškovi").
QString spelled(const char* ascii);
// The n-th of the national first names, surnames and places, for rows that
// must carry the letters whatever the draws.
QString nationalFirstName(int n);
QString nationalSurname(int n);
QString nationalCity(int n);

QString companyName(Rng& r);
QString firstName(Rng& r);
QString surname(Rng& r);
QString city(Rng& r);
QString street(Rng& r);
// Nine digits, as a tax number.
QString digits(Rng& r, int n);
Article article(Rng& r);
int groupCount();
QString groupName(int g);

} // namespace mkdemo
