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
