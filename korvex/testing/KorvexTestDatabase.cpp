#include "korvex/testing/KorvexTestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <stdexcept>

#include "korvex/forecast/WPFwykonanieKonwer_DM.h"
#include "korvex/schedules/uHarmonogramyDruk.h"
#include "korvex/shell/AktualizacjaBazy.h"
#include "platform/db/ScriptRunner.h"

namespace kxtest {

QString korvexSourceDir() { return sourceDir(); }

namespace {

QString baseSchemaPath() { return korvexSourceDir() + QStringLiteral("/sql/base.sql"); }

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
  return f.readAll();
}

// Changes of the base schema or of the steps make a new template.
QString templateKey() {
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(readFile(baseSchemaPath()));
  const QDir shell(korvexSourceDir() + QStringLiteral("/korvex/shell"));
  for (const QString& f : shell.entryList({QStringLiteral("Aktualizacja*.cpp"), QStringLiteral("dtmMainPrawa.cpp"),
                                           QStringLiteral("dmMainAktualizacja.cpp")},
                                          QDir::Files, QDir::Name))
    h.addData(readFile(shell.filePath(f)));
  // the steps of the feature folders
  for (const char* folder : {"/korvex/forecast", "/korvex/schedules"}) {
    const QDir d(korvexSourceDir() + QLatin1String(folder));
    for (const QString& f : d.entryList({QStringLiteral("*.cpp")}, QDir::Files, QDir::Name)) h.addData(readFile(d.filePath(f)));
  }
  return QString::fromLatin1(h.result().toHex()) + WersjaWymagana();
}

// Test programs that upgrade a database without the fixtures below register at start as well.
const bool registeredAtStart = (registerKorvexUpgradeRoutines(), true);

// Yes where the box offers it, else its first button; every box recorded.
class AnswerYes : public gui::MessageBox {
 public:
  std::vector<gui::MessageRequest> shown;

 protected:
  gui::MsgButton present(const gui::MessageRequest& request) override {
    shown.push_back(request);
    const auto buttons = gui::buttonsOf(request.buttons);
    if (std::find(buttons.begin(), buttons.end(), gui::MsgButton::Yes) != buttons.end()) return gui::MsgButton::Yes;
    return buttons.front();
  }
};

}  // namespace

void registerKorvexUpgradeRoutines() {
  WPFwykonanieKonwer_DM::ZarejestrujKrokiAktualizacji();
  uHarmonogramyDruk::ZarejestrujKrokiAktualizacji();
}

void loadKorvexBaseSchema(db::Connection& conn) {
  db::ScriptRunner(conn).runFile(baseSchemaPath());
  conn.commit();
}

QString korvexBaseTemplate() {
  return templateDatabase(QStringLiteral("korvex-base"), templateKey(), loadKorvexBaseSchema);
}

QStringList upgradeKorvexDatabase(TdtmMain& dm) {
  if (dtmMain() != &dm) throw std::runtime_error("the core data module of the upgrade is not the live one");
  registerKorvexUpgradeRoutines();
  AnswerYes answers;
  gui::MessageBoxScope scope(answers);
  dm.ZapewnijWersjeBazy();
  dm.SprawdzWersjeBazy();
  QStringList texts;
  for (const gui::MessageRequest& r : answers.shown)
    if (r.buttons != gui::MsgButtons::YesNo) texts << r.text;
  if (dm.ZadanieZakonczenia && texts.isEmpty()) texts << QStringLiteral("(termination requested)");
  return texts;
}

QString korvexTemplate() {
  return templateDatabase(QStringLiteral("korvex"), templateKey(), [](db::Connection& conn) {
    loadKorvexBaseSchema(conn);
    // the attachment that created the tables would keep some of them in use for the steps
    const db::ConnectParams params = conn.params();
    conn.close();
    TdtmMain dm;
    dm.DB.open(params);
    const QStringList errors = upgradeKorvexDatabase(dm);
    const QString version = dm.ConfTekst(QStringLiteral("VerDB"));
    dm.DB.close();
    conn.open(params);
    if (!errors.isEmpty() || version != WersjaWymagana())
      throw std::runtime_error(
          ("upgrade of the template stopped at " + version + ": " + errors.join(QStringLiteral(" | "))).toStdString());
  });
}

void KorvexDbTest::SetUp() {
  registerKorvexUpgradeRoutines();
  const QString path = templatePath();  // built before the module below exists
  db_ = std::make_unique<TestDatabase>(path);
  dm_ = std::make_unique<TdtmMain>();
  ASSERT_EQ(dtmMain(), dm_.get()) << "another core data module is alive";
  dm_->DB.open(db_->params());
}

void KorvexDbTest::TearDown() {
  dm_.reset();
  db_.reset();
}

}  // namespace kxtest
