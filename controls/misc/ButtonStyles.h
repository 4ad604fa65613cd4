#pragma once
// What a press does on the toggle and no-focus buttons. The no-focus button takes the
// toggle button's two styles and adds the standard push button.
#include <cstdint>

enum EToggleButtonStyleConstants : int32_t { ClickOnOnly_tgl = 0, ClickOnAndOff_tgl = 1 };
// ENoFocButtonStyleConstants: ClickOnOnly_tgl 0, ClickOnAndOff_tgl 1, StandardButton_tgl 2.
enum ENoFocButtonStyleConstants : int32_t { StandardButton_tgl = 2 };
