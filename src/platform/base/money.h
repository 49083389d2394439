#pragma once
namespace talvir {}
