#pragma once

namespace kxtest {

// The checkout this build was configured from. Defined in a file the build generates, so that no
// compile line carries the path (see cmake/KxTargets.cmake).
const char* builtSourceDir();

}  // namespace kxtest
