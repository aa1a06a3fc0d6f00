/*
 * Builds the controls shared by the print windows and moves their choices into a report:
 * page-number frames whose radio ids become PgFtNum variables, header memos, the format list
 * filtered by variant, and the grosze and footer-version settings kept in the ini file. The list
 * and FormatBiezacy must get the same formaty, wydruk and widoczny, because the chosen row is
 * matched to a format by counting the qualifying ones. The designer counter is set to 4 by a
 * double click on the printer picture and read and reset by Pokaz.
 */
#include "korvex/budget/StopkaDruku.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "korvex/budget/fmBudzetJdruk.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "platform/gui/DataError.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

namespace StopkaDruku {

// The frame always gets a vertical layout, reached through layout(); WersjaStopki casts it back to
// QVBoxLayout.
QGroupBox* Ramka(const QString& tytul, QWidget* rodzic) {
  auto* b = new QGroupBox(tytul, rodzic);
  new QVBoxLayout(b);
  return b;
}

// Each button's id is its index in pozycje, so checkedId() later gives the item's position. A
// wybrana outside the range leaves none checked, and checkedId() is then -1.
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
  // The three choice frames sit side by side in one row under the separator box.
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
  // IsNum is true for any choice but "brak numeracji" (id 0). Format, Text and Align pass the raw
  // ids; for example, "<nr strony> / <stron>" gives 2 and "do prawej" gives 2.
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
  // Only objects tagged 1 or 2 change; a tag-2 object keeps its template format when
  // formatWskaznikow is empty.
  r.layout().forEachObject([&](report::ReportObject& o) {
    if (o.tag == 1) o.format = kwoty;
    if (o.tag == 2 && !formatWskaznikow.isEmpty()) o.format = wskazniki;
  });
}

void Pokaz(report::Report& r, QWidget* okno, int& licznikProjektanta) {
  r.prepare();
  // The designer opens only when the counter reached 4. Resetting it here means the next print
  // falls back to the preview unless the picture is double-clicked again.
  const bool projektant = licznikProjektanta >= 4;
  licznikProjektanta = 0;
  PodgladWydruku::PokazWydruk(r, okno, projektant);
}

QString Folder() {
  QString f = Sesja().FrmPath;
  if (f.isEmpty()) f = QCoreApplication::applicationDirPath();
  // The trailing slash lets callers append a file name directly: "frm" becomes "frm/", and "frm/"
  // stays as it is.
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return f;
}

QComboBox* WersjaStopki(const TNumeracjaStron& n) {
  auto* w = new QHBoxLayout;
  w->addWidget(new QLabel(QStringLiteral("Wersja stopki:"), n.ramka));
  auto* cb = new QComboBox(n.ramka);
  w->addWidget(cb);
  // Inserted at index 0, so the version row sits above the separator box.
  static_cast<QVBoxLayout*>(n.ramka->layout())->insertLayout(0, w);
  return cb;
}

void WczytajWersjeStopki(QComboBox* cb, const QString& plikIni, const QString& kluczIni) {
  cb->addItems(BudzetJdruk::CzytajWersjeStopki(plikIni));
  Main::WartoscIni(QStringLiteral("Druk"), kluczIni, QStringLiteral("0"));
  // A file without versions gives an empty box with index -1.
  cb->setCurrentIndex(cb->count() ? 0 : -1);
  // Connected after the first selection, so setting index 0 here does not write; only later
  // changes do.
  QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [kluczIni](int i) {
    Main::WartoscIni(QStringLiteral("Druk"), kluczIni, QString::number(i));
  });
}

bool CzytajGrosze(const QString& sekcja) {
  const QString grosze = Main::WartoscIni(sekcja, QStringLiteral("bIsGrosze")).toString();
  // An empty value counts as missing: "N" is written for next time and false returned. Any stored
  // value other than "T" also means no grosze.
  if (grosze.isEmpty()) Main::WartoscIni(sekcja, QStringLiteral("bIsGrosze"), QStringLiteral("N"));
  return grosze == QLatin1String("T");
}

void ZapiszGrosze(const QString& sekcja, bool grosze) {
  Main::WartoscIni(sekcja, QStringLiteral("bIsGrosze"), grosze ? QStringLiteral("T") : QStringLiteral("N"));
}

QGroupBox* CzesciBudzetu(QWidget* rodzic, QCheckBox*& gminna, QCheckBox*& powiatowa) {
  auto* cb = Ramka(QStringLiteral("Części budżetu"), rodzic);
  gminna = new QCheckBox(QStringLiteral("Część gminna"), cb);
  powiatowa = new QCheckBox(QStringLiteral("Część powiatowa"), cb);
  gminna->setChecked(true);
  powiatowa->setChecked(true);
  cb->layout()->addWidget(gminna);
  cb->layout()->addWidget(powiatowa);
  // Outside kind M the frame is hidden but both boxes stay ticked; TypPG ignores them there
  // anyway.
  cb->setVisible(dmMain::TypJST == QLatin1String("M"));
  return cb;
}

QString TypPG(const QCheckBox* gminna, const QCheckBox* powiatowa) {
  if (dmMain::TypJST != QLatin1String("M")) return {};
  // Both ticked or both unticked mean the whole budget and give empty, as does any kind other than
  // M.
  if (gminna->isChecked() && !powiatowa->isChecked()) return QStringLiteral("G");
  if (powiatowa->isChecked() && !gminna->isChecked()) return QStringLiteral("P");
  return {};
}

QString PrefiksStd(const QString& kod) {
  return dmMain::WartoscSQL(QStringLiteral("SELECT PARSTR AS wartosc FROM CONF WHERE KOD = :KOD"), {{QStringLiteral("KOD"), kod}})
      .toString();
}

QListWidget* ListaFormatek(QWidget* strona, QLayout* l) {
  l->addWidget(new QLabel(QStringLiteral("Formatka wydruku (opis)"), strona));
  auto* lista = new QListWidget(strona);
  l->addWidget(lista);
  return lista;
}

QCheckBox* WGroszach(QWidget* strona) {
  auto* cb = new QCheckBox(QStringLiteral("w groszach"), strona);
  cb->hide();
  return cb;
}

namespace {
bool naLiscie(const TFormatDruku& f, int wydruk, const TWidocznosc& widoczny) {
  // A format qualifies when its IdPos equals wydruk and, if a filter is given, passes it; an empty
  // std::function means no filter.
  return f.IdPos == wydruk && (!widoczny || widoczny(f));
}
}  // namespace

void PokazFormaty(QListWidget* lista, const QList<TFormatDruku>& formaty, int wydruk, const TWidocznosc& widoczny) {
  lista->clear();
  for (const TFormatDruku& f : formaty)
    if (naLiscie(f, wydruk, widoczny)) lista->addItem(QStringLiteral("%1  %2").arg(f.LP).arg(f.Opis));
  // An empty list selects no row (-1), which FormatBiezacy turns into null.
  lista->setCurrentRow(lista->count() ? 0 : -1);
}

const TFormatDruku* FormatBiezacy(const QListWidget* lista, const QList<TFormatDruku>& formaty, int wydruk,
                                  const TWidocznosc& widoczny) {
  int i = lista->currentRow();
  if (i < 0) return nullptr;
  for (const TFormatDruku& f : formaty)
    if (naLiscie(f, wydruk, widoczny) && i-- == 0) return &f;
  // A row beyond the qualifying formats, when the list and formaty are out of step, gives null.
  return nullptr;
}

std::array<QPlainTextEdit*, 3> Naglowki(QWidget* rodzic, QLayout* l, int wysokosc) {
  std::array<QPlainTextEdit*, 3> m{};
  for (QPlainTextEdit*& p : m) {
    p = new QPlainTextEdit(rodzic);
    p->setMaximumHeight(wysokosc);
    l->addWidget(p);
  }
  return m;
}

void UstawNaglowki(report::Report& r, const std::array<QPlainTextEdit*, 3>& memo) {
  // Memo c fills variable Nagc; for example, the second memo fills Nag1.
  for (int c = 0; c < 3; ++c) r.setVariable(QStringLiteral("Nag%1").arg(c), memo[c]->toPlainText());
}

void UstawJednostke(report::Report& r, const db::Dataset& wersja) {
  // An inactive or empty dataset gives three empty variables instead of reading fields; the code
  // and name are trimmed, the version is not.
  const bool jest = wersja.isActive() && !wersja.isEmpty();
  auto pole = [&](const char* nazwa) { return wersja.fieldByName(QString::fromLatin1(nazwa)).asString(); };
  r.setVariable(QStringLiteral("JednostkaKod"), jest ? pole("KOD_JB").trimmed() : QString());
  r.setVariable(QStringLiteral("JednostkaNazwa"), jest ? pole("NAZWA").trimmed() : QString());
  r.setVariable(QStringLiteral("Wersja"), jest ? pole("WERSJA") : QString());
}

void DodajImieNazwisko(report::Report& r) {
  // Each call runs one query and reads its first argument as the user id; a missing argument gives
  // 0 through QVariantList::value.
  r.setFunction(QStringLiteral("GetImNaz"), [](const QVariantList& a) -> QVariant {
    return dmMain::WartoscSQL(QStringLiteral("SELECT IMIE||' '||NAZWISKO AS wartosc FROM USER_ WHERE ID = :ID"),
                              {{QStringLiteral("ID"), a.value(0).toInt()}});
  });
}

void PolaczPrzyciski(QDialog* okno, QButtonGroup* wydruk, QPushButton* druk, QPushButton* zamknij,
                     const std::function<void()>& wybor, const std::function<void()>& drukuj) {
  QObject::connect(wydruk, &QButtonGroup::idClicked, okno, wybor);
  // runGuarded keeps an exception from drukuj from leaving the click handler.
  QObject::connect(druk, &QPushButton::clicked, okno, [drukuj] { gui::runGuarded(drukuj); });
  QObject::connect(zamknij, &QPushButton::clicked, okno, &QDialog::accept);
  // Run once now, so the window matches the variant chosen before any click.
  wybor();
}

QLabel* ObrazekDrukarki(QWidget* okno) {
  auto* obrazek = new QLabel(okno);
  obrazek->setPixmap(okno->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(20, 20));
  // The window itself is the filter, so its eventFilter must pass events to KlikniecieDrukarki for
  // the double click to work.
  obrazek->installEventFilter(okno);
  return obrazek;
}

bool KlikniecieDrukarki(QObject* o, QEvent* e, const QLabel* obrazek, int& licznikProjektanta,
                        const std::function<void()>& drukuj) {
  // Every other event returns false, so the window's filter lets it through.
  if (o != obrazek || e->type() != QEvent::MouseButtonDblClick) return false;
  // only the administrator's double clicks arm the designer; the shared rule checks the right
  if (PodgladWydruku::EdycjaSzablonu()) {
    // Setting the counter to 4 makes the next Pokaz open the designer; Pokaz then resets it.
    licznikProjektanta = 4;
    gui::runGuarded(drukuj);
  }
  // The double click is consumed even when editing templates is not allowed.
  return true;
}

}  // namespace StopkaDruku
