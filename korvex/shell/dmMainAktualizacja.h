#pragma once
#include <QString>

// Routines of the core data module's unit that upgrade steps call, on the connection of the
// live core data module. None of them commits the caller's other work away from a step: they
// commit what they create, as the steps do.
namespace dmMain {

// The credit register's base tables with their indexes, generator, key trigger and dictionary
// rows. Each object and row is created only when missing, so a second run changes nothing.
// Returns 0.
int UtworzTabeleKredytow();

// The forecast's tables of indexed indicators and models. 1 when they exist afterwards (at once
// when the first of them already exists); 0 when a statement failed, after a rollback.
int UtworzTabeleWskaznikowWPF();

}  // namespace dmMain
