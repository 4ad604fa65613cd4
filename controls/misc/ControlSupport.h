#include "platform/widgets/ControlSupport.h" // moved; include it from its new place
