// The program block of the register: the core data module starts the program; the window
// opens only when the start succeeded.
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/AppInit.h"
#include "platform/gui/Application.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/TerminationSignals.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// The window of the register until its main window lands: the budget year and the units.
class TOknoRejestru : public QMainWindow {
 public:
  explicit TOknoRejestru(TDataZaangazowanie& dm) : dm_(dm) {
    setWindowTitle(dm.TytulProgramu);
    resize(835, 760);
    auto* srodek = new QWidget(this);
    auto* uklad = new QVBoxLayout(srodek);
    uklad->addWidget(new QLabel(QStringLiteral("Rok budżetowy:"), srodek));
    rok_ = new QComboBox(srodek);
    uklad->addWidget(rok_);
    siatka_ = new gui::DbGrid(srodek);
    siatka_->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Kod"), 120);
    siatka_->addColumn(QStringLiteral("TYP_JB"), QStringLiteral("Typ"), 40);
    siatka_->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 500);
    siatka_->setDataset(&dm.QueryJB);
    uklad->addWidget(siatka_, 1);
    setCentralWidget(srodek);
    const QString biezacy = dm.QueryRok.isEmpty() ? QString::number(QDate::currentDate().year())
                                                  : dm.QueryRok.fieldByName(QStringLiteral("ROKB")).asString();
    dm.QueryRok.first();
    while (!dm.QueryRok.eof()) {
      rok_->addItem(dm.QueryRok.fieldByName(QStringLiteral("ROKB")).asString());
      dm.QueryRok.next();
    }
    dm.QueryRok.locate(QStringLiteral("ROKB"), biezacy);
    rok_->setCurrentText(biezacy);
    connect(rok_, &QComboBox::currentTextChanged, this, [this](const QString& t) { zmienRok(t); });
    zmienRok(biezacy);
  }

 private:
  void zmienRok(const QString& rok) {
    dm_.QueryRok.locate(QStringLiteral("ROKB"), rok);
    dm_.OtworzJednostki(rok.toInt(), 0);
  }
  TDataZaangazowanie& dm_;
  QComboBox* rok_;
  gui::DbGrid* siatka_;
};

}  // namespace

int main(int argc, char* argv[]) {
  gui::Application app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Zodoradovorav"));
  QApplication::setApplicationName(QStringLiteral("Zodoradovorav - rejestr zaangażowania"));
  gui::installPolishTranslation(app);
  UtilRejestru::WlaczRegulyBledow();
  // the session's logout or shutdown ends every event loop, open dialogs included; without this
  // the database client's own handler would cut the connection and leave the program running
  sys::TerminationSignals sygnaly;
  QObject::connect(&sygnaly, &sys::TerminationSignals::received, &app, [] { QCoreApplication::exit(0); });
  int rc = 0;
  try {
    auto dm = std::make_unique<TDataZaangazowanie>();
    if (dm->Uruchom()) {
      app.setExceptionHandler([&dm](QObject* sender, std::exception_ptr e) { dm->ObslugaWyjatku(sender, e); });
      TOknoRejestru okno(*dm);
      if (!UtilRejestru::UstawNaMonitorzeZPrzelacznika(&okno)) UtilRejestru::DopasujDoMonitora(&okno);
      okno.show();
      rc = QApplication::exec();
      app.setExceptionHandler(nullptr);
    } else {
      rc = 1;
    }
  } catch (const UtilRejestru::KoniecProgramu& k) {
    rc = k.kod;
  }
  db::shutdownClient();
  return rc;
}
