#pragma once

// Entry of the register's administration window (options, administrator's tools, version).
namespace FmAbout {

// Needs the right "ZaAdminist" at level 2 or more; the window's modal result (2 when refused).
int PokazOpcje();

}  // namespace FmAbout
