#pragma once

// Resource ids of the program's icons, shared by the resource script and the code.
#define IDI_TEXTMANTLE 1
#define IDI_BROWSE 2
