#include "platform/base/text.h"
