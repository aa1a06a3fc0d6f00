#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// SQL macros: a name between two '%' in the source text is replaced by text before the query
// opens (%HARM_WERSJE_MAKRO%). The source stays, so the query can be rebuilt any number of times.
class TSQLMakra {
 public:
  explicit TSQLMakra(QString nazwaZapytania = {});
  virtual ~TSQLMakra() = default;

  // Takes the lines as the source and builds the macro list.
  virtual void UstawSQL(const QStringList& zrodlo);
  // Macro names in capitals, in order of first occurrence; a '%' without its closing '%' on
  // the same line raises an AppError naming the query.
  virtual void UtworzListeMakr();
  // Working text := source with every %NAME% replaced (case-insensitive) by its value.
  virtual void WstawMakra();
  virtual void KopiujSQL(QStringList& cel) const;

  // The macro's value, or nullptr when the source has no such macro.
  QString* MakroWgNazwy(const QString& nazwa);
  // Sets a macro's value; false when the source has no such macro.
  bool UstawMakro(const QString& nazwa, const QString& wartosc);
  QStringList NazwyMakr() const;

  const QStringList& Zrodlo() const { return zrodlo_; }
  const QStringList& Roboczy() const { return roboczy_; }
  QString RoboczyTekst() const { return roboczy_.join(u'\n'); }
  const QString& NazwaZapytania() const { return nazwa_; }

 protected:
  QString nazwa_;
  QStringList zrodlo_;
  QStringList roboczy_;
  std::vector<std::pair<QString, QString>> makra_;  // name, value
};
