#pragma once

namespace talvir::server {
void registerSchema();
void registerLoginProcedures();

} // namespace talvir::server
