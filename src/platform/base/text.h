#pragma once
namespace talvir::text {}
