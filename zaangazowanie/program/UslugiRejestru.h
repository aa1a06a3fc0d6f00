#pragma once

// What the core data module does through the feature folders, handed in at program start (the
// shell includes no feature header).
namespace UslugiRejestru {

void Ustaw();

}  // namespace UslugiRejestru
