#include "server/schema.h"

// The older road to results: its procedures and schema.

namespace talvir::server {

void registerInquiry()
{
    registerInquirySchema();
}

} // namespace talvir::server
