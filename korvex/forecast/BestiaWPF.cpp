#include "korvex/forecast/BestiaWPF.h"

#include <QHash>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include "korvex/exchange/uImport.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"

namespace {

int rokWPF(const QString& tekst, const char* pole) {
  bool ok = false;
  const int rok = tekst.trimmed().toInt(&ok);
  if (!ok) throw AppError(QStringLiteral("Niewłaściwy rok w polu %1: \"%2\"").arg(QLatin1String(pole), tekst));
  return rok;
}

}  // namespace

TBestiaWPF::TBestiaWPF(db::Connection& polaczenie) : c_(polaczenie) {}

QString TBestiaWPF::NazwaPliku(const QString& numer) {
  return QStringLiteral("WPF_nr_") + uImport::NazwaPliku(numer, 256) + QStringLiteral(".xml");
}

QString TBestiaWPF::Kwota(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("0.00");
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().format(2);
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? Currency::fromDouble(d).format(2) : QStringLiteral("0.00");
}

QString TBestiaWPF::WartoscWykonania(const QVariant& id, int rok, const QString& okres) {
  if (!Wykonanie || !Zakres || !Wykonanie->isActive() || !Zakres->isActive()) return QStringLiteral("0.00");
  const db::Field* zRok = Zakres->findField(QStringLiteral("ROK"));
  const db::Field* zOkres = Zakres->findField(QStringLiteral("OKRES"));
  const db::Field* zNazwa = Zakres->findField(QStringLiteral("NAZWA"));
  const db::Field* wId = Wykonanie->findField(QStringLiteral("ID"));
  if (!zRok || !zOkres || !zNazwa || !wId) return QStringLiteral("0.00");
  QString kolumna;
  for (int r = 0; r < Zakres->rowCount() && kolumna.isEmpty(); ++r)
    if (Zakres->valueAt(r, *zRok).toInt() == rok && Zakres->valueAt(r, *zOkres).toString().trimmed() == okres)
      kolumna = Zakres->valueAt(r, *zNazwa).toString().trimmed();
  const db::Field* k = kolumna.isEmpty() ? nullptr : Wykonanie->findField(kolumna);
  if (!k) return QStringLiteral("0.00");
  for (int r = 0; r < Wykonanie->rowCount(); ++r)
    if (Wykonanie->valueAt(r, *wId).toString().trimmed() == id.toString().trimmed()) return Kwota(Wykonanie->valueAt(r, *k));
  return QStringLiteral("0.00");
}

void TBestiaWPF::ZapiszDoPliku(const QString& plik) {
  QSaveFile f(plik);
  if (!f.open(QIODevice::WriteOnly))
    throw AppError(QStringLiteral("Nie można utworzyć pliku %1: %2").arg(plik, f.errorString()));
  f.write("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  QXmlStreamWriter x(&f);
  x.setAutoFormatting(true);
  x.setAutoFormattingIndent(2);
  const auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); };
  x.writeStartElement(QStringLiteral("DokumentPlanistyczny"));
  x.writeAttribute(QStringLiteral("Wersja"), QStringLiteral("1.0"));
  x.writeStartElement(QStringLiteral("Dokument"));
  x.writeStartElement(QStringLiteral("Naglowek"));
  x.writeStartElement(QStringLiteral("Jednostka"));
  x.writeTextElement(QStringLiteral("Nazwa"), NazwaJednostki);
  if (!TypJednostki.trimmed().isEmpty()) x.writeTextElement(QStringLiteral("Typ"), TypJednostki);
  if (!Regon.trimmed().isEmpty()) x.writeTextElement(QStringLiteral("Regon"), Regon);
  for (const auto& [nazwa, kod] : {std::pair{"WK", &WK}, {"PK", &PK}, {"GK", &GK}, {"GT", &GT}, {"PT", &PT}})
    x.writeTextElement(QLatin1String(nazwa), *kod);
  x.writeEndElement();
  x.writeTextElement(QStringLiteral("Kategoria"), Kategoria);
  x.writeTextElement(QStringLiteral("RokBudzetowy"), RokBudzetowy);
  x.writeTextElement(QStringLiteral("Numer"), Numer);
  x.writeTextElement(QStringLiteral("DataWejscia"), data(DataWejscia));
  x.writeTextElement(QStringLiteral("DataPodjecia"), data(DataPodjecia));
  x.writeTextElement(QStringLiteral("OstRokLimituWydatkowWPF"), OstRokLimituWydatkowWPF);
  x.writeTextElement(QStringLiteral("OstRokPrognozyDluguWPF"), OstRokPrognozyDluguWPF);
  x.writeEndElement();
  x.writeStartElement(QStringLiteral("Zalaczniki"));
  if (ZalacznikWPF) {
    x.writeStartElement(QStringLiteral("WPF"));
    x.writeEmptyElement(QStringLiteral("Opis"));
    QHash<QString, QString> kody;
    {
      db::Statement s(c_, QStringLiteral("Select ID, KOD_BESTIA from KX_S_WPF "));
      s.execute();
      while (s.next()) kody.insert(s.value(0).toString().trimmed(), s.isNull(1) ? QString() : s.value(1).toString().trimmed());
      s.close();
    }
    const int rokOd = rokWPF(RokOd, "RokOd");
    const int rokDo = rokWPF(OstRokPrognozyDluguWPF, "OstRokPrognozyDluguWPF");
    const db::Field* pId = Prognoza ? Prognoza->findField(QStringLiteral("ID")) : nullptr;
    for (int r = 0; pId && r < Prognoza->rowCount(); ++r) {
      const QVariant id = Prognoza->valueAt(r, *pId);
      const QString symbol = kody.value(id.toString().trimmed());
      if (symbol.isEmpty()) continue;
      x.writeStartElement(QStringLiteral("Pozycja"));
      x.writeAttribute(QStringLiteral("Symbol"), symbol);
      x.writeTextElement(QStringLiteral("Wykonanie03"), WartoscWykonania(id, rokOd - 3, {}));
      x.writeTextElement(QStringLiteral("Wykonanie02"), WartoscWykonania(id, rokOd - 2, {}));
      x.writeTextElement(QStringLiteral("Plan3Kwartal01"), WartoscWykonania(id, rokOd - 1, QStringLiteral("k3")));
      x.writeTextElement(QStringLiteral("PrzewidywaneWykonanie01"), WartoscWykonania(id, rokOd - 1, {}));
      for (int rok = rokOd; rok <= rokDo; ++rok) {
        const db::Field* k = Prognoza->findField(QString::number(rok));
        if (!k) continue;  // a year the table does not hold
        x.writeStartElement(QStringLiteral("Prognoza"));
        x.writeAttribute(QStringLiteral("Rok"), QString::number(rok));
        x.writeCharacters(Kwota(Prognoza->valueAt(r, *k)));
        x.writeEndElement();
      }
      x.writeEndElement();
      if (PoPozycji) PoPozycji(symbol);
    }
    x.writeEndElement();
  }
  x.writeEndElement();  // Zalaczniki
  x.writeEndElement();  // Dokument
  x.writeEndElement();  // DokumentPlanistyczny
  x.writeEndDocument();
  if (x.hasError() || !f.commit())
    throw AppError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(plik, f.errorString()));
}
