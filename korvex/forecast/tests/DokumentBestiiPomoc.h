#pragma once
// Reading the Ministry documents back in the tests: the bytes of a file and the document as
// libxml2 parses it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace bestiatest {

QByteArray zawartosc(const QString& plik);

// The declared encoding, then one line per element with a text ("Dokument/Naglowek/Numer=12/2024")
// with its attributes in brackets ("...Pozycja[Symbol=1]/Naklady=0.00"); "<not XML>" when libxml2
// refuses the file.
QStringList przeczytaj(const QString& plik);

}  // namespace bestiatest
