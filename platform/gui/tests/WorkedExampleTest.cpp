// The dataset layer end to end, written the way the programs' data modules are: units edited in a
// grid through a query and its update statements, a validation that stops a post silently, a
// commit after every post, a lookup on a second table, a calculated field, a detail of accounts,
// and a second workstation holding a row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/SilentAbort.h"
#include "platform/testing/TestDatabase.h"

namespace {

// The data module: datasets as members, their handlers as methods.
class dmJednostki {
 public:
  // All three datasets share the one connection, so the commit done after any post also commits
  // everything else pending on it.
  explicit dmJednostki(db::Connection& db) : DB(db), qryTypy(db), qryJednostki(db), qryKonta(db) {
    qryTypy.setName(QStringLiteral("qryTypy"));
    qryTypy.setSql(QStringLiteral("SELECT * FROM T_TYPY ORDER BY TYP_JB"));

    qryJednostki.setName(QStringLiteral("qryJednostki"));
    qryJednostki.setSql(QStringLiteral("SELECT * FROM T_JEDNOSTKI ORDER BY KOD_JB"));
    // ID_JB identifies the row; the modify and delete statements find it by :OLD_ID_JB.
    qryJednostki.setKeyFields(QStringLiteral("ID_JB"));
    // The after-insert handler stores 0, the trigger replaces 0 or NULL with the next GEN_T value,
    // and RETURNING gives that key back to the row.
    updJednostki.insertSql = QStringLiteral(
        "INSERT INTO T_JEDNOSTKI (ID_JB, KOD_JB, TYP_JB, NAZWA, LIMIT_KWOTA, CZYNNA) "
        "VALUES (:ID_JB, :KOD_JB, :TYP_JB, :NAZWA, :LIMIT_KWOTA, :CZYNNA) RETURNING ID_JB");
    updJednostki.modifySql = QStringLiteral(
        "UPDATE T_JEDNOSTKI SET KOD_JB = :KOD_JB, TYP_JB = :TYP_JB, NAZWA = :NAZWA, LIMIT_KWOTA = :LIMIT_KWOTA, "
        "CZYNNA = :CZYNNA WHERE ID_JB = :OLD_ID_JB");
    updJednostki.deleteSql = QStringLiteral("DELETE FROM T_JEDNOSTKI WHERE ID_JB = :OLD_ID_JB");
    // The trigger sets LASTMODIFY on every insert and update, and this statement reads it back
    // into the posted row.
    updJednostki.refreshSql = QStringLiteral("SELECT LASTMODIFY FROM T_JEDNOSTKI WHERE ID_JB = :ID_JB");
    qryJednostki.setUpdateObject(&updJednostki);
    // The unit's TYP_JB is matched against qryTypy.TYP_JB and that row's NAZWA is shown, up to 40
    // characters; qryTypy is opened first in Otworz.
    qryJednostki.addLookupField(QStringLiteral("NazwaTypu"), db::FieldType::String, 40, QStringLiteral("TYP_JB"),
                                &qryTypy, QStringLiteral("TYP_JB"), QStringLiteral("NAZWA"));
    // 220 covers a 15-character code, " - " and a 200-character name, which is 218.
    qryJednostki.addCalcField(QStringLiteral("s_OPIS"), db::FieldType::String, 220);
    qryJednostki.afterInsert = [this](db::Dataset& d) { qryJednostkiAfterInsert(d); };
    qryJednostki.beforeEdit = [this](db::Dataset& d) { qryJednostkiBeforeEdit(d); };
    qryJednostki.beforePost = [this](db::Dataset& d) { qryJednostkiBeforePost(d); };
    qryJednostki.afterPost = [this](db::Dataset& d) { qryJednostkiAfterPost(d); };
    qryJednostki.onCalcFields = [this](db::Dataset& d) { qryJednostkiCalcFields(d); };
    qryJednostki.onPostError = [this](db::Dataset& d, const std::exception& e, db::ErrorAction& a) {
      qryJednostkiPostError(d, e, a);
    };

    qryKonta.setName(QStringLiteral("qryKonta"));
    qryKonta.setSql(QStringLiteral("SELECT * FROM T_KONTA WHERE ID_JB = :ID_JB ORDER BY ID_KONTA"));
    qryKonta.setUpdateTable(QStringLiteral("T_KONTA"), QStringLiteral("ID_KONTA"));
    // The :ID_JB parameter of qryKonta takes the current unit's key, so the accounts change as the
    // unit row moves: 2 accounts for unit 1 and 1 for unit 2.
    qryKonta.setMasterSource(&qryJednostki);
    qryKonta.onNewRecord = [this](db::Dataset& d) { qryKontaNewRecord(d); };
    // Reuses the commit handler, so new accounts are committed as soon as they are posted.
    qryKonta.afterPost = [this](db::Dataset& d) { qryJednostkiAfterPost(d); };
  }

  void Otworz() {
    qryTypy.open();
    qryJednostki.open();
    // Set after open(), when the field exists; the first worked test shows 1234567.5 displayed as
    // "1 234 567,50".
    qryJednostki.fieldByName(QStringLiteral("LIMIT_KWOTA")).setDisplayFormat(QStringLiteral("### ### ### ##0.00"));
    qryKonta.open();
  }

  // A new unit: the database gives the key.
  void qryJednostkiAfterInsert(db::Dataset& d) {
    // 0 lets the insert trigger take the key from GEN_T.
    d.fieldByName(QStringLiteral("ID_JB")).setAsInteger(0);
    // New units start active, with the value the grid's checkbox treats as checked.
    d.fieldByName(QStringLiteral("CZYNNA")).setAsString(QStringLiteral("T"));
  }

  // Row-lock probe: a row another workstation is changing cannot be edited here.
  void qryJednostkiBeforeEdit(db::Dataset& d) {
    // A no-op UPDATE on the row needs a write lock; when another connection holds uncommitted
    // changes to that row, the database reports a lock conflict.
    try {
      DB.execute(QStringLiteral("UPDATE T_JEDNOSTKI SET ID_JB = ID_JB WHERE ID_JB = :ID"),
                 {{QStringLiteral("ID"), d.fieldByName(QStringLiteral("ID_JB")).value()}});
    } catch (const db::DbError& e) {
      // Any error other than a lock conflict passes on unchanged.
      if (!e.isLockConflict()) throw;
      Komunikat(QStringLiteral("Modyfikacja rekordu niemożliwa! Ktoś inny modyfikuje ten rekord!"),
                QStringLiteral("OSTRZEŻENIE"));
      // SilentAbort refuses the edit without the data-error handler reporting anything: the
      // dataset stays in Browse and bledy stays empty.
      throw SilentAbort();
    }
  }

  void qryJednostkiBeforePost(db::Dataset& d) {
    // Trimmed, so a code made only of spaces counts as empty; KOD_JB is CHAR(15).
    if (d.fieldByName(QStringLiteral("KOD_JB")).asString().trimmed().isEmpty()) {
      Komunikat(QStringLiteral("Należy podać kod jednostki!"), QStringLiteral("BŁĄD"));
      // The post is refused, the dataset stays in Edit and the grid stays on the row.
      throw SilentAbort();
    }
  }

  // Each post is committed at once, so other connections see it as soon as the row is left.
  void qryJednostkiAfterPost(db::Dataset&) { DB.commit(); }

  void qryJednostkiCalcFields(db::Dataset& d) {
    // For example, the unit with code 852 named Ośrodek gives "852 - Ośrodek".
    d.fieldByName(QStringLiteral("s_OPIS"))
        .setAsString(d.fieldByName(QStringLiteral("KOD_JB")).asString() + QStringLiteral(" - ") +
                     d.fieldByName(QStringLiteral("NAZWA")).asString());
  }

  // Only unique and lock violations are handled here; any other error leaves the action as it
  // came. Abort replaces the error report with the handler's own message, and the dataset stays in
  // Edit.
  void qryJednostkiPostError(db::Dataset&, const std::exception& e, db::ErrorAction& action) {
    const auto* dbe = dynamic_cast<const db::DbError*>(&e);
    if (dbe && dbe->isUniqueViolation()) {
      Komunikat(QStringLiteral("Wartość musi być unikalna!"), QStringLiteral("OSTRZEŻENIE"));
      action = db::ErrorAction::Abort;
    } else if (dbe && dbe->isLockConflict()) {
      Komunikat(QStringLiteral("Modyfikacja rekordu niemożliwa! Ktoś inny modyfikuje ten rekord!"),
                QStringLiteral("OSTRZEŻENIE"));
      action = db::ErrorAction::Abort;
    }
  }

  void qryKontaNewRecord(db::Dataset& d) {
    // Account keys come from GEN_T, the same generator the unit trigger uses.
    d.fieldByName(QStringLiteral("ID_KONTA")).setAsLargeInt(DB.generatorValue(QStringLiteral("GEN_T")));
    // Copies the current unit's key so the new account passes the master filter of qryKonta.
    d.fieldByName(QStringLiteral("ID_JB")).setValue(qryJednostki.fieldByName(QStringLiteral("ID_JB")).value());
  }

  db::Connection& DB;
  db::SqlQuery qryTypy, qryJednostki, qryKonta;
  db::UpdateSql updJednostki;
  // The message box of the program; the test records what would be shown.
  std::function<void(const QString& tekst, const QString& tytul)> Komunikat;
};

QString exampleDatabase() {
  // The lambda builds the schema and the rows on the connection it is given.
  return kxtest::templateDatabase(QStringLiteral("jednostki"), QStringLiteral("1"), [](db::Connection& c) {
    for (const char* sql : {
             "CREATE TABLE T_TYPY (TYP_JB CHAR(2) NOT NULL PRIMARY KEY, NAZWA VARCHAR(40))",
             "CREATE TABLE T_JEDNOSTKI (ID_JB INTEGER NOT NULL PRIMARY KEY, KOD_JB CHAR(15) NOT NULL, "
             "TYP_JB CHAR(2), NAZWA VARCHAR(200), LIMIT_KWOTA NUMERIC(18,2), CZYNNA CHAR(1), LASTMODIFY TIMESTAMP, "
             "CONSTRAINT UQ_T_JEDNOSTKI_KOD UNIQUE (KOD_JB))",
             "CREATE TABLE T_KONTA (ID_KONTA INTEGER NOT NULL PRIMARY KEY, ID_JB INTEGER NOT NULL, KONTO VARCHAR(30))",
             "CREATE GENERATOR GEN_T",
             "CREATE TRIGGER T_JEDNOSTKI_BIU FOR T_JEDNOSTKI BEFORE INSERT OR UPDATE AS BEGIN "
             "IF (NEW.ID_JB IS NULL OR NEW.ID_JB = 0) THEN NEW.ID_JB = GEN_ID(GEN_T, 1); "
             "NEW.LASTMODIFY = CURRENT_TIMESTAMP; END",
         })
      c.execute(QString::fromLatin1(sql));
    // Commits the DDL before the data statements that use the new tables.
    c.commit();
    // Starting at 100 keeps generated keys clear of the hand-set keys 1 to 3.
    c.execute(QStringLiteral("SET GENERATOR GEN_T TO 100"));
    c.execute(QStringLiteral("INSERT INTO T_TYPY VALUES ('G', 'Gminna')"));
    c.execute(QStringLiteral("INSERT INTO T_TYPY VALUES ('P', 'Powiatowa')"));
    // 1234567.5 is the limit whose formatted display the first worked test checks.
    c.execute(QStringLiteral("INSERT INTO T_JEDNOSTKI (ID_JB, KOD_JB, TYP_JB, NAZWA, LIMIT_KWOTA, CZYNNA) "
                             "VALUES (1, '801', 'G', 'Szkoła', 1234567.5, 'T')"));
    c.execute(QStringLiteral("INSERT INTO T_JEDNOSTKI (ID_JB, KOD_JB, TYP_JB, NAZWA, LIMIT_KWOTA, CZYNNA) "
                             "VALUES (2, '852', 'P', 'Ośrodek', 20, 'N')"));
    c.execute(QStringLiteral("INSERT INTO T_KONTA VALUES (1, 1, '130-01')"));
    c.execute(QStringLiteral("INSERT INTO T_KONTA VALUES (2, 1, '130-02')"));
    c.execute(QStringLiteral("INSERT INTO T_KONTA VALUES (3, 2, '130-03')"));
  });
}

class WorkedExample : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own database; DB is the module's connection, and other connections come
    // from base->connect().
    base = std::make_unique<kxtest::TestDatabase>(exampleDatabase());
    DB = base->connect();
    dm = std::make_unique<dmJednostki>(*DB);
    // Only the message text is recorded; the title is dropped.
    dm->Komunikat = [this](const QString& tekst, const QString&) { komunikaty << tekst; };
    // Errors that reach the grid are collected here; every test expects none.
    gui::setDataErrorHandler([this](const std::exception& e) { bledy << QString::fromUtf8(e.what()); });
    dm->Otworz();

    grdJednostki = std::make_unique<gui::DbGrid>();
    grdJednostki->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Kod"), 80);
    grdJednostki->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 200);
    grdJednostki->addColumn(QStringLiteral("NazwaTypu"), QStringLiteral("Typ"), 120);
    grdJednostki->addColumn(QStringLiteral("LIMIT_KWOTA"), QStringLiteral("Limit"), 120);
    // The checkbox column maps "T" to checked and "N" to unchecked.
    gui::GridColumn& czynna = grdJednostki->addColumn(QStringLiteral("CZYNNA"), QStringLiteral("Czynna"), 60);
    czynna.checkBox = true;
    czynna.checkedValue = QStringLiteral("T");
    czynna.uncheckedValue = QStringLiteral("N");
    grdJednostki->addColumn(QStringLiteral("s_OPIS"), QStringLiteral("Opis"), 200);
    grdJednostki->setDataset(&dm->qryJednostki);
    grdJednostki->resize(800, 300);
    grdJednostki->show();

    grdKonta = std::make_unique<gui::DbGrid>();
    grdKonta->setDataset(&dm->qryKonta);
    grdKonta->show();
  }
  // The handler is cleared first, then the grids go before the module whose datasets they show,
  // and the module goes before the connection it holds by reference.
  void TearDown() override {
    gui::setDataErrorHandler(nullptr);
    grdKonta.reset();
    grdJednostki.reset();
    dm.reset();
    DB.reset();
  }

  QModelIndex cell(int row, const char* field) {
    // The grid column is found by field name, not by position.
    return grdJednostki->model()->index(row, grdJednostki->columnOf(QLatin1String(field)));
  }
  // Types into the cell editor and presses Enter, as the user does.
  void typeInCell(int row, const char* field, const QString& text) {
    grdJednostki->setCurrentIndex(cell(row, field));
    grdJednostki->edit(cell(row, field));
    // The editor opened by edit() is a QLineEdit in the viewport; if it is missing, the ASSERT
    // returns from this helper only.
    auto* editor = grdJednostki->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter writes the text into the field and leaves the dataset in Edit without posting it.
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    // The closed editor was scheduled for deletion; destroying it now keeps the next findChild
    // from finding it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes away
  }
  // Moves the grid to another row (and lets a refused move come back).
  void goToRow(int row) {
    // Leaving the row posts any pending edit; processEvents lets a refused post move the grid
    // back.
    grdJednostki->setCurrentIndex(cell(row, "NAZWA"));
    QApplication::processEvents();
  }
  // Reads through a separate connection, so only committed data is visible.
  QVariant stored(const QString& sql) {
    auto other = base->connect();
    return other->value(sql);
  }

  std::unique_ptr<kxtest::TestDatabase> base;
  std::unique_ptr<db::Connection> DB;
  std::unique_ptr<dmJednostki> dm;
  std::unique_ptr<gui::DbGrid> grdJednostki, grdKonta;
  QStringList komunikaty, bledy;
};

}  // namespace

TEST_F(WorkedExample, AnEditInTheGridIsPostedAndCommittedWhenTheRowIsLeft) {
  EXPECT_EQ(cell(0, "LIMIT_KWOTA").data().toString(), QStringLiteral("1 234 567,50"));
  typeInCell(0, "NAZWA", QStringLiteral("Szkoła Podstawowa nr 1"));
  // Typed but not yet posted, so the other connection still reads the old name.
  EXPECT_EQ(dm->qryJednostki.state(), db::DatasetState::Edit);
  EXPECT_EQ(stored(QStringLiteral("SELECT NAZWA FROM T_JEDNOSTKI WHERE ID_JB = 1")).toString(), QStringLiteral("Szkoła"));
  goToRow(1);
  EXPECT_EQ(dm->qryJednostki.state(), db::DatasetState::Browse);
  EXPECT_EQ(stored(QStringLiteral("SELECT NAZWA FROM T_JEDNOSTKI WHERE ID_JB = 1")).toString(),
            QStringLiteral("Szkoła Podstawowa nr 1"))
      << "the after-post handler committed";
  dm->qryJednostki.first();
  // LASTMODIFY was filled by the refresh statement after the post.
  EXPECT_FALSE(dm->qryJednostki.fieldByName(QStringLiteral("LASTMODIFY")).isNull()) << "the posted row was read back";
  EXPECT_TRUE(komunikaty.isEmpty());
  EXPECT_TRUE(bledy.isEmpty());
}

TEST_F(WorkedExample, TheValidationBeforePostStopsItSilentlyAndKeepsTheRow) {
  // An empty code fails the before-post check when the row is left.
  typeInCell(1, "KOD_JB", QString());
  goToRow(0);
  EXPECT_EQ(komunikaty, QStringList{"Należy podać kod jednostki!"});
  EXPECT_TRUE(bledy.isEmpty()) << "nothing more than the handler's own message";
  EXPECT_EQ(grdJednostki->currentIndex().row(), 1);
  EXPECT_EQ(dm->qryJednostki.state(), db::DatasetState::Edit);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape cancels the edit and restores the stored code "852".
  QApplication::sendEvent(grdJednostki.get(), &escape);
  EXPECT_EQ(cell(1, "KOD_JB").data().toString(), QStringLiteral("852"));
  goToRow(0);
  // recNo counts from 1, so the first row is recNo 1.
  EXPECT_EQ(dm->qryJednostki.recNo(), 1);
}

TEST_F(WorkedExample, LookupAndCalculatedFieldsAreShownAndTheLookupIsEdited) {
  EXPECT_EQ(cell(0, "NazwaTypu").data().toString(), QStringLiteral("Gminna"));
  EXPECT_EQ(cell(1, "s_OPIS").data().toString(), QStringLiteral("852 - Ośrodek"));
  // Writing the display value finds "Powiatowa" in qryTypy and stores its key "P" in TYP_JB.
  ASSERT_TRUE(grdJednostki->model()->setData(cell(0, "NazwaTypu"), QStringLiteral("Powiatowa"), Qt::EditRole));
  EXPECT_EQ(dm->qryJednostki.fieldByName(QStringLiteral("TYP_JB")).asString(), QStringLiteral("P"));
  // Unchecked writes the column's unchecked value, "N".
  ASSERT_TRUE(grdJednostki->model()->setData(cell(0, "CZYNNA"), Qt::Unchecked, Qt::CheckStateRole));
  dm->qryJednostki.post();
  // TRIM is needed because CHAR(2) pads "P" with a space.
  EXPECT_EQ(stored(QStringLiteral("SELECT TRIM(TYP_JB) || CZYNNA FROM T_JEDNOSTKI WHERE ID_JB = 1")).toString(), QStringLiteral("PN"));
  // the lookup follows a new target at once
  dm->qryJednostki.fieldByName(QStringLiteral("NazwaTypu"))
      .setLookup(QStringLiteral("TYP_JB"), &dm->qryTypy, QStringLiteral("TYP_JB"), QStringLiteral("TYP_JB"));
  // The lookup now shows qryTypy.TYP_JB itself, so the cell reads the key "P".
  EXPECT_EQ(cell(0, "NazwaTypu").data().toString(), QStringLiteral("P"));
}

TEST_F(WorkedExample, TheAccountsFollowTheUnitAndANewOneGetsItsKey) {
  // Unit 1 has accounts 1 and 2.
  EXPECT_EQ(grdKonta->model()->rowCount(), 2);
  goToRow(1);
  EXPECT_EQ(grdKonta->model()->rowCount(), 1);
  // append() runs onNewRecord, which fills ID_KONTA and sets ID_JB to 2.
  dm->qryKonta.append();
  dm->qryKonta.fieldByName(QStringLiteral("KONTO")).setAsString(QStringLiteral("130-04"));
  dm->qryKonta.post();
  EXPECT_EQ(grdKonta->model()->rowCount(), 2);
  // The after-post commit makes the new account visible to another connection.
  EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM T_KONTA WHERE ID_JB = 2")).toInt(), 2);
  goToRow(0);
  EXPECT_EQ(grdKonta->model()->rowCount(), 2);
  // SELECT * gives ID_KONTA, ID_JB and KONTO, so column 2 is KONTO.
  EXPECT_EQ(grdKonta->model()->index(1, 2).data().toString(), QStringLiteral("130-02"));
}

TEST_F(WorkedExample, ARowAnotherWorkstationChangesCannotBeEditedOrPosted) {
  auto other = base->connect();
  // The uncommitted update keeps the row locked by the other connection.
  other->execute(QStringLiteral("UPDATE T_JEDNOSTKI SET NAZWA = 'cudza zmiana' WHERE ID_JB = 2"));  // not committed
  // The lock probe in beforeEdit hits the conflict, so the typed text is never stored.
  typeInCell(1, "NAZWA", QStringLiteral("moja zmiana"));
  EXPECT_EQ(komunikaty, QStringList{"Modyfikacja rekordu niemożliwa! Ktoś inny modyfikuje ten rekord!"});
  EXPECT_EQ(dm->qryJednostki.state(), db::DatasetState::Browse);
  EXPECT_EQ(cell(1, "NAZWA").data().toString(), QStringLiteral("Ośrodek"));
  EXPECT_TRUE(bledy.isEmpty());

  // The rollback releases the lock, so the next edit goes through.
  other->rollback();
  typeInCell(1, "NAZWA", QStringLiteral("moja zmiana"));
  EXPECT_EQ(dm->qryJednostki.state(), db::DatasetState::Edit);
  goToRow(0);
  EXPECT_EQ(stored(QStringLiteral("SELECT NAZWA FROM T_JEDNOSTKI WHERE ID_JB = 2")).toString(), QStringLiteral("moja zmiana"));

  // a repeated code is refused by the database; the handler turns it into its message
  komunikaty.clear();
  // "801" is unit 1's code, so the UQ_T_JEDNOSTKI_KOD constraint refuses the post and onPostError
  // shows its own message.
  typeInCell(1, "KOD_JB", QStringLiteral("801"));
  goToRow(0);
  EXPECT_EQ(komunikaty, QStringList{"Wartość musi być unikalna!"});
  EXPECT_EQ(dm->qryJednostki.state(), db::DatasetState::Edit);
  EXPECT_EQ(grdJednostki->currentIndex().row(), 1);
  EXPECT_TRUE(bledy.isEmpty());
}
