#include "shell/AppInfo.h"
