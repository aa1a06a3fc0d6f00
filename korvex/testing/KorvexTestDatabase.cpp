/*
 * These helpers build test databases and compare their contents. The base template is loaded from
 * sql/base.sql. The upgraded template is made by running the program's own version check on a base
 * copy. Both templates use one key, a hash of the schema, the data file, the rights catalogue
 * source and the step sources. The upgrade helpers answer message boxes through a recording
 * handler and return the texts of the non-question boxes as errors. The fixtures copy a template,
 * create the one live core data module and connect it. rows, fingerprint and catalogue turn
 * database state into ordered text lines that tests can compare.
 */
#include "korvex/testing/KorvexTestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <stdexcept>

#include "korvex/credits/dmKredytAktualizacja.h"
#include "korvex/dictionaries/SMiernikiAktualizacja.h"
#include "korvex/forecast/WPFwykonanieKonwer_DM.h"
#include "korvex/schedules/uHarmonogramyDruk.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/ZadaniaDuplikaty.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"

namespace kxtest {

QString korvexSourceDir() { return sourceDir(); }

namespace {

QString baseSchemaPath() { return korvexSourceDir() + QStringLiteral("/sql/base.sql"); }

QByteArray readFile(const QString& path) {
  QFile f(path);
  // A missing file throws, so no template key or template is made from an incomplete checkout.
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
  return f.readAll();
}

// Changes of the base schema or of the steps make a new template.
QString templateKey() {
  // The files are hashed in a fixed order: schema, CzB.dat, catalogue source, then each folder's
  // files by name. The same checkout therefore always gives the same key.
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(readFile(baseSchemaPath()));
  h.addData(readFile(korvexSourceDir() + QStringLiteral("/data/CzB.dat")));
  // the built-in rights catalogue the steps insert
  h.addData(readFile(korvexSourceDir() + QStringLiteral("/korvex/shell/uConstSlw.cpp")));
  // the steps, and those of the feature folders
  for (const char* folder :
       {"/common", "/korvex/upgrade", "/korvex/forecast", "/korvex/schedules", "/korvex/credits", "/korvex/dictionaries"}) {
    const QDir d(korvexSourceDir() + QLatin1String(folder));
    // Only .cpp files placed directly in each folder are hashed, so a change only to a header or a
    // subfolder leaves the key unchanged.
    for (const QString& f : d.entryList({QStringLiteral("*.cpp")}, QDir::Files, QDir::Name)) h.addData(readFile(d.filePath(f)));
  }
  // The required version is appended to the hex digest, so raising that version gives a new key
  // even when the sources are identical.
  return QString::fromLatin1(h.result().toHex()) + WersjaWymagana();
}

// Test programs that upgrade a database without the fixtures below register at start as well;
// the upgrade reads its data files from the checkout and the prints from its templates.
const bool registeredAtStart = (registerKorvexUpgradeRoutines(),
                                dmMain::UstawFolderCzesciBudzetowych(korvexSourceDir() + QStringLiteral("/data")),
                                ZadaniaDuplikaty::UstawFolderSzablonow(korvexSourceDir() + QStringLiteral("/reports")),
                                true);

// Yes where the box offers it, else its first button; every box recorded.
class AnswerYes : public gui::MessageBox {
 public:
  // Every request is kept in the order shown, and the upgrade helpers scan it after the check
  // returns.
  std::vector<gui::MessageRequest> shown;

 protected:
  gui::MsgButton present(const gui::MessageRequest& request) override {
    shown.push_back(request);
    const auto buttons = gui::buttonsOf(request.buttons);
    if (std::find(buttons.begin(), buttons.end(), gui::MsgButton::Yes) != buttons.end()) return gui::MsgButton::Yes;
    // front() needs the request to offer at least one button.
    return buttons.front();
  }
};

}  // namespace

// This is called from the static initializer, from each fixture's SetUp and from both upgrade
// helpers, so it runs several times in one process.
void registerKorvexUpgradeRoutines() {
  WPFwykonanieKonwer_DM::ZarejestrujKrokiAktualizacji();
  uHarmonogramyDruk::ZarejestrujKrokiAktualizacji();
  dmKredyt::ZarejestrujKrokiAktualizacji();
  SMierniki_d::ZarejestrujKrokiAktualizacji();
}

QString korvexDataDir() { return korvexSourceDir() + QStringLiteral("/data"); }

// The commit makes the schema visible to the other attachment that korvexTemplate opens after
// closing this one.
void loadKorvexBaseSchema(db::Connection& conn) {
  db::ScriptRunner(conn).runFile(baseSchemaPath());
  conn.commit();
}

int liczba(db::Connection& conn, const QString& sql) { return conn.value(sql).toInt(); }

QString tekst(db::Connection& conn, const QString& sql) { return conn.value(sql).toString(); }

QString korvexBaseTemplate() {
  return templateDatabase(QStringLiteral("korvex-base"), templateKey(), loadKorvexBaseSchema);
}

QStringList upgradeKorvexDatabase(TdtmMain& dm) {
  // The check compares against dtmMain(), and any other module instance is refused with an
  // exception.
  if (dtmMain() != &dm) throw std::runtime_error("the core data module of the upgrade is not the live one");
  registerKorvexUpgradeRoutines();
  AnswerYes answers;
  // Until this function returns, every box shown during the check goes to answers.
  gui::MessageBoxScope scope(answers);
  dm.ZapewnijWersjeBazy();
  TAktualizacjaBazy(dm).SprawdzWersjeBazy();
  QStringList texts;
  // Yes/No boxes are the question being answered, not failures. The text of any other box, for
  // example an OK-only one, is reported.
  for (const gui::MessageRequest& r : answers.shown)
    if (r.buttons != gui::MsgButtons::YesNo) texts << r.text;
  // Without this marker, a termination request that showed no box would look like success.
  if (dm.ZadanieZakonczenia && texts.isEmpty()) texts << QStringLiteral("(termination requested)");
  return texts;
}

QStringList upgradeKorvexDatabaseTo(TdtmMain& dm, const QString& version) {
  if (dtmMain() != &dm) throw std::runtime_error("the core data module of the upgrade is not the live one");
  registerKorvexUpgradeRoutines();
  AnswerYes answers;
  gui::MessageBoxScope scope(answers);
  dm.ZapewnijWersjeBazy();
  TAktualizacjaBazy upgrade(dm);
  // The marker carries the target version, so below it can pick out and drop the box that reports
  // the deliberate stop.
  const QString stop = QStringLiteral("(stop above %1)").arg(version);
  // This runs before each step with that step's version. The first step that compares above the
  // target throws, so the run stops before that step.
  upgrade.PrzedKrokiem = [&](const QString& w) {
    if (PorownajWersje(w, version) > 0) throw std::runtime_error(stop.toStdString());
  };
  upgrade.SprawdzWersjeBazy();
  // The stop is intended, so the request it leaves is cleared and the module can run a later
  // check.
  dm.ZadanieZakonczenia = false;
  QStringList texts;
  for (const gui::MessageRequest& r : answers.shown)
    if (r.buttons != gui::MsgButtons::YesNo && !r.text.contains(stop)) texts << r.text;
  return texts;
}

QStringList rows(db::Connection& conn, const QString& sql) {
  QStringList w;
  db::Statement s(conn, sql);
  s.execute();
  while (s.next()) {
    QStringList fields;
    // For example, a row (1, NULL, 'a') gives "1|<null>|a".
    for (int i = 0; i < s.columnCount(); ++i) fields << (s.isNull(i) ? QStringLiteral("<null>") : s.value(i).toString());
    w << fields.join(QLatin1Char('|'));
  }
  return w;
}

QStringList fingerprint(db::Connection& conn) {
  QStringList o;
  // Each line keeps its query text as a label, so a changed count shows which kind of object
  // changed.
  for (const char* sql : {"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0",
                          "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0",
                          "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0",
                          "SELECT COUNT(*) FROM RDB$PROCEDURES",
                          "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0",
                          "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS",
                          "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0",
                          "SELECT COUNT(*) FROM RDB$EXCEPTIONS"})
    o << QString::fromLatin1(sql) + QStringLiteral(": ") + conn.value(QString::fromLatin1(sql)).toString();
  // Rows from views are left out, since only relations with a null VIEW_BLR are selected.
  const QStringList tables = rows(conn, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                                       "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
  for (const QString& t : tables) {
    // Only for CONF is the VerDB row filtered out. Comparisons before and after a step then ignore
    // the version that the step stores.
    QStringList w = rows(conn, QStringLiteral("SELECT * FROM %1%2")
                                   .arg(t, t == QLatin1String("CONF") ? QStringLiteral(" WHERE KOD <> 'VerDB'")
                                                                      : QString()));
    // SELECT * has no ORDER BY, so the rows are sorted as text to make the list independent of
    // storage order.
    std::sort(w.begin(), w.end());
    for (const QString& r : w) o << t + QStringLiteral(": ") + r;
  }
  return o;
}

QStringList catalogue(db::Connection& conn) {
  QStringList c;
  // For example, sub-type 1 with precision 15 and scale -2 gives NUMERIC(15,2), and sub-type 2
  // gives DECIMAL(15,2).
  const QString exact = QStringLiteral(
      "IIF(F.RDB$FIELD_SUB_TYPE = 2, 'DECIMAL(', 'NUMERIC(') || F.RDB$FIELD_PRECISION || ',' || (0 - F.RDB$FIELD_SCALE) || ')'");
  // Integer codes with a negative scale are tested first so they get the exact form. Any code not
  // listed shows as "TYPE n".
  const QString type = QStringLiteral(
      "CASE WHEN F.RDB$FIELD_TYPE IN (7, 8, 16) AND F.RDB$FIELD_SCALE < 0 THEN %1 "
      "WHEN F.RDB$FIELD_TYPE = 7 THEN 'SMALLINT' WHEN F.RDB$FIELD_TYPE = 8 THEN 'INTEGER' "
      "WHEN F.RDB$FIELD_TYPE = 16 THEN 'BIGINT' WHEN F.RDB$FIELD_TYPE = 10 THEN 'FLOAT' "
      "WHEN F.RDB$FIELD_TYPE = 27 THEN 'DOUBLE PRECISION' WHEN F.RDB$FIELD_TYPE = 12 THEN 'DATE' "
      "WHEN F.RDB$FIELD_TYPE = 13 THEN 'TIME' WHEN F.RDB$FIELD_TYPE = 35 THEN 'TIMESTAMP' "
      "WHEN F.RDB$FIELD_TYPE = 14 THEN 'CHAR(' || F.RDB$CHARACTER_LENGTH || ')' "
      "WHEN F.RDB$FIELD_TYPE = 37 THEN 'VARCHAR(' || F.RDB$CHARACTER_LENGTH || ')' "
      "WHEN F.RDB$FIELD_TYPE = 261 THEN IIF(F.RDB$FIELD_SUB_TYPE = 1, 'BLOB SUB_TYPE TEXT', 'BLOB SUB_TYPE ' || "
      "F.RDB$FIELD_SUB_TYPE) ELSE 'TYPE ' || F.RDB$FIELD_TYPE END").arg(exact);
  const QStringList relations = rows(conn, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), IIF(RDB$VIEW_BLR IS NULL, "
                                                          "'TABLE', 'VIEW') FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                                                          "ORDER BY 1"));
  for (const QString& r : relations) {
    const QString name = r.section(QLatin1Char('|'), 0, 0);
    // For example, "TABLE CONF" comes first, followed by its columns indented by two blanks.
    c << r.section(QLatin1Char('|'), 1, 1) + QLatin1Char(' ') + name;
    db::Statement s(conn, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), %1, COALESCE(RF.RDB$NULL_FLAG, 0) FROM "
                                         "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                                         "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :R ORDER BY 1")
                              .arg(type));
    s.setParam(QStringLiteral("R"), name);
    s.execute();
    while (s.next())
      c << QStringLiteral("  %1 %2%3").arg(s.value(0).toString(), s.value(1).toString(),
                                           s.value(2).toInt() == 1 ? QStringLiteral(" NOT NULL") : QString());
  }
  for (const QString& p : rows(conn, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES ORDER BY 1")))
    c << QStringLiteral("PROCEDURE ") + p;
  for (const QString& t : rows(conn, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME) FROM "
                                                    "RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
    c << QStringLiteral("TRIGGER %1 ON %2").arg(t.section(QLatin1Char('|'), 0, 0), t.section(QLatin1Char('|'), 1, 1));
  for (const QString& g : rows(conn, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                                                    "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
    c << QStringLiteral("GENERATOR ") + g;
  for (const QString& e : rows(conn, QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS ORDER BY 1")))
    c << QStringLiteral("EXCEPTION ") + e;
  return c;
}

QString korvexTemplate() {
  // The build throws on any reported box or on any version other than the required one, so no
  // partly upgraded template is produced.
  return templateDatabase(QStringLiteral("korvex"), templateKey(), [](db::Connection& conn) {
    loadKorvexBaseSchema(conn);
    // the attachment that created the tables would keep some of them in use for the steps
    const db::ConnectParams params = conn.params();
    // The module opens its own attachment with the same parameters, and conn is reopened with them
    // once the module has closed.
    conn.close();
    TdtmMain dm;
    dm.DB.open(params);
    const QStringList errors = upgradeKorvexDatabase(dm);
    // This is read while the module is still connected, because ConfTekst reads through that
    // connection.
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
  // Building the upgraded template creates its own core data module, so this must happen before
  // dm_ exists.
  const QString path = templatePath();  // built before the module below exists
  db_ = std::make_unique<TestDatabase>(path);
  dm_ = std::make_unique<TdtmMain>();
  // If another module is live, the test stops here before connecting.
  ASSERT_EQ(dtmMain(), dm_.get()) << "another core data module is alive";
  dm_->DB.open(db_->params());
}

void KorvexDbTest::TearDown() {
  // The seed builder uses dm_'s connection, and dm_ uses the copy, so each object is destroyed
  // before the one it uses.
  zasiew_.reset();
  dm_.reset();
  db_.reset();
}

void KorvexUpgradeTest::SetUp() {
  KorvexBaseDbTest::SetUp();
  // This adds the version row, so wersja and the staged upgrade work on the base copy.
  dm().ZapewnijWersjeBazy();
}

QString KorvexUpgradeTest::wersja() { return dm().ConfTekst(QStringLiteral("VerDB")); }

void KorvexUpgradeTest::doWersji(const QString& docelowa) {
  const QStringList bledy = upgradeKorvexDatabaseTo(dm(), docelowa);
  ASSERT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QStringLiteral(" | ")));
  ASSERT_EQ(wersja(), docelowa);
}

QStringList KorvexUpgradeTest::dokoncz() {
  // This keeps a request left by an earlier stage from adding the termination marker that
  // upgradeKorvexDatabase returns.
  dm().ZadanieZakonczenia = false;
  return upgradeKorvexDatabase(dm());
}

}  // namespace kxtest
