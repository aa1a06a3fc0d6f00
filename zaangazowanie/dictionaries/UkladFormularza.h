#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/sys/AppError.h"

// The layout of a document type's extra-field form as kept in FK_S_DOKUMENTY.FORMULARZ: the
// component stream of the form designer ("TPF0", then each component with its class, name,
// published properties and children). Only the field editors are taken; other classes are read
// past and dropped.
namespace UkladFormularza {

// One field editor of the form.
struct Pole {
  QString nazwa;  // component name
  QString dataField;
  QString description;
  bool required = false;
  int left = 0;
  int top = 0;
  int width = 64;
  int height = 48;
  bool operator==(const Pole&) const = default;
};

// A stream that cannot be read: damaged or cut short.
class UszkodzonyUklad : public AppError {
 public:
  explicit UszkodzonyUklad(const QString& tekst) : AppError(tekst, QStringLiteral("EReadError")) {}
};

// The field editors of a stream; an empty stream has none. Raises UszkodzonyUklad.
QList<Pole> Wczytaj(const QByteArray& strumien);
// The stream of a panel holding the field editors.
QByteArray Zapisz(const QList<Pole>& pola);

}  // namespace UkladFormularza
