/*
 * Keeps a process-wide registry of live TModulDanych entries. Construction appends an entry,
 * destruction removes it by address, and Nazwy reads the names in creation order.
 */
#include "common/ModulDanych.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<const TModulDanych*>& zyjaceModuly() {
  static std::vector<const TModulDanych*> lista;
  return lista;
}
}  // namespace

TModulDanych::TModulDanych(const QString& nazwa) : nazwa_(nazwa) { zyjaceModuly().push_back(this); }

TModulDanych::~TModulDanych() {
  auto& l = zyjaceModuly();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

QStringList TModulDanych::Nazwy() {
  QStringList out;
  for (const TModulDanych* m : zyjaceModuly()) out << m->Nazwa();
  return out;
}
