#include "korvex/budget/StopkaDruku.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "korvex/shell/PodgladWydruku.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

namespace StopkaDruku {

QGroupBox* Ramka(const QString& tytul, QWidget* rodzic) {
  auto* b = new QGroupBox(tytul, rodzic);
  new QVBoxLayout(b);
  return b;
}

QButtonGroup* GrupaRadiowa(QWidget* rodzic, QLayout* l, const QStringList& pozycje, int wybrana) {
  auto* g = new QButtonGroup(rodzic);
  for (int i = 0; i < pozycje.size(); ++i) {
    auto* b = new QRadioButton(pozycje[i], rodzic);
    g->addButton(b, i);
    l->addWidget(b);
  }
  if (auto* b = g->button(wybrana)) b->setChecked(true);
  return g;
}

TNumeracjaStron NumeracjaStron(const QString& tytul, QWidget* rodzic) {
  TNumeracjaStron n;
  n.ramka = Ramka(tytul, rodzic);
  n.cbPgFtNumSeparator = new QCheckBox(QStringLiteral("Kreska oddzielająca"), n.ramka);
  n.cbPgFtNumSeparator->setChecked(true);
  n.ramka->layout()->addWidget(n.cbPgFtNumSeparator);
  auto* r = new QHBoxLayout;
  auto* postac = Ramka(QStringLiteral("Postać"), n.ramka);
  n.rgPgFtNumFormat = GrupaRadiowa(postac, postac->layout(),
                                   {QStringLiteral("brak numeracji"), QStringLiteral("<nr strony>"),
                                    QStringLiteral("<nr strony> / <stron>")},
                                   0);
  auto* tekst = Ramka(QStringLiteral("Tekst"), n.ramka);
  n.rgPgFtNumText = GrupaRadiowa(tekst, tekst->layout(),
                                 {QStringLiteral("brak tekstu"), QStringLiteral("- ... -"), QStringLiteral("Strona: ...")}, 0);
  auto* wyr = Ramka(QStringLiteral("Wyrównanie"), n.ramka);
  n.rgPgFtNumAlign = GrupaRadiowa(wyr, wyr->layout(),
                                  {QStringLiteral("do lewej"), QStringLiteral("       środek"),
                                   QStringLiteral("               do prawej")},
                                  2);
  r->addWidget(postac);
  r->addWidget(tekst);
  r->addWidget(wyr);
  n.ramka->layout()->addItem(r);
  return n;
}

void UstawZmienne(report::Report& r, const TNumeracjaStron& n) {
  r.setVariable(QStringLiteral("PgFtNum_IsNum"), n.rgPgFtNumFormat->checkedId() != 0);
  r.setVariable(QStringLiteral("PgFtNum_IsSep"), n.cbPgFtNumSeparator->isChecked());
  r.setVariable(QStringLiteral("PgFtNum_Format"), n.rgPgFtNumFormat->checkedId());
  r.setVariable(QStringLiteral("PgFtNum_Text"), n.rgPgFtNumText->checkedId());
  r.setVariable(QStringLiteral("PgFtNum_Align"), n.rgPgFtNumAlign->checkedId());
}

void FormatujKwoty(report::Report& r, bool grosze, const QString& formatWskaznikow) {
  const report::DisplayFormat kwoty = report::DisplayFormat::parse(grosze ? QStringLiteral("%2.2n") : QStringLiteral("%2.0n"));
  const report::DisplayFormat wskazniki =
      formatWskaznikow.isEmpty() ? report::DisplayFormat() : report::DisplayFormat::parse(formatWskaznikow);
  r.layout().forEachObject([&](report::ReportObject& o) {
    if (o.tag == 1) o.format = kwoty;
    if (o.tag == 2 && !formatWskaznikow.isEmpty()) o.format = wskazniki;
  });
}

void Pokaz(report::Report& r, QWidget* okno, int& licznikProjektanta) {
  r.prepare();
  const bool projektant = licznikProjektanta >= 4;
  licznikProjektanta = 0;
  PodgladWydruku::PokazWydruk(r, okno, projektant);
}

}  // namespace StopkaDruku
