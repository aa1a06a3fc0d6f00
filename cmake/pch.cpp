// Carries a precompiled header (see KxTargets.cmake).
