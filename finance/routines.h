#pragma once
// Until the shared routines move here from the plug-in folder.
#include "plugin/tavro_routines.h"
