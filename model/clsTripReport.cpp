#include "model/clsTripReport.h"

clsTripReport::clsTripReport() { InitDefaults(); }

void clsTripReport::ReadImpl(abiPropertyIO&, int32_t) {}

void clsTripReport::WriteImpl(abiPropertyIO&, int32_t) {}
