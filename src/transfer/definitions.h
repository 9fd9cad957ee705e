#pragma once
// The shared definitions live in prepare/definitions.h; these are their names in transfer.

#include "prepare/definitions.h"

namespace transfer {

using prepare::declareKoms;
using prepare::declareNzr;
using prepare::declareSif;
using prepare::declareSin2;
using prepare::koms;
using prepare::nzr;
using prepare::sif;
using prepare::sin2;

} // namespace transfer
