#include "model/clsCatalog.h"

clsCatalog::clsCatalog() { InitDefaults(); }

void clsCatalog::ReadImpl(abiPropertyIO&, int32_t) {}

void clsCatalog::WriteImpl(abiPropertyIO&, int32_t) {}
