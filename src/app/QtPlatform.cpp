#include "app/QtPlatform.h"
