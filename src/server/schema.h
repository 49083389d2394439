#pragma once

namespace talvir::server {
void registerSchema();
void registerLoginProcedures();
void registerExamProcedures();

} // namespace talvir::server
