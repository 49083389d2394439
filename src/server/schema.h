#pragma once

namespace talvir::server {
void registerSchema();
void registerLoginProcedures();
void registerLookupProcedures();

} // namespace talvir::server
