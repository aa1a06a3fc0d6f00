#pragma once

// The EU project prints ("Wydruk projektów UE"), opened by the EU projects window while the
// structural-fund classification module exists.
namespace fmUEDruk {
void PokazWydrukUE();
}  // namespace fmUEDruk
