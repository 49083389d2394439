#include "platform/base/money.h"
