#include "report_fixture.h"
