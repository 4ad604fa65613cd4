#include "model/clsSlideShow.h"

clsSlideShow::clsSlideShow() { InitDefaults(); }

void clsSlideShow::ReadImpl(abiPropertyIO&, int32_t) {}

void clsSlideShow::WriteImpl(abiPropertyIO&, int32_t) {}
