#pragma once

namespace talvir::server {
void registerSchema();
void registerSharedSchema();
void registerLoginProcedures();
void registerExamProcedures();
void registerLookupProcedures();

} // namespace talvir::server
