#include "app/Layout.h"
