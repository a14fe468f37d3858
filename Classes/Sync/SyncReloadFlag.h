#pragma once

#include "Classes/Common/ConfigManager.h"

// Marks a screen's data ("Needreloadcatelog", "Needreloadlibrary",
// "Needreloadcustomer") as changed by the sync: the screen reloads when it shows next.
inline void setSyncReloadFlag(const char* name) { ConfigManager::sharedInstance()->flagDic()[name] = "YES"; }
