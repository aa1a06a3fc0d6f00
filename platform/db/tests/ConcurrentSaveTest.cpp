// Two workstations saving one row through generated statements: a change committed by the other
// between reading and saving is never overwritten; the later save is refused and keeps its edit.
// Each case runs on the embedded engine and, when the test server is up, through the server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/Currency.h"
#include "platform/sys/SilentAbort.h"
#include "platform/testing/TestDatabase.h"

using db::DbError;
using db::SqlQuery;

namespace {

const QString kOdmowa = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");

Currency kw(const char* s) { return *Currency::parse(QString::fromLatin1(s)); }

// One workstation: its own attachment and the query its window would hold.
struct Stanowisko {
  explicit Stanowisko(const db::ConnectParams& p) {
    conn.open(p);
    q = std::make_unique<SqlQuery>(conn);
    q->setName(QStringLiteral("qryJB"));
    q->setSql(QStringLiteral("SELECT ID_JB, NAZWA, KWOTA, UWAGI, OPIS FROM JB ORDER BY ID_JB"));
    q->onPostError = [this](db::Dataset&, const std::exception& e, db::ErrorAction& a) {
      const auto* d = dynamic_cast<const DbError*>(&e);
      bledy << (d && d->isLockConflict() ? QStringLiteral("konflikt: ") : QStringLiteral("inny: ")) +
                   QString::fromUtf8(e.what());
      a = db::ErrorAction::Fail;
    };
    q->open();
  }
  void edytuj(int id, const char* pole, const QVariant& v) {
    ASSERT_TRUE(q->locate(QStringLiteral("ID_JB"), id));
    q->edit();
    q->fieldByName(QString::fromLatin1(pole)).setValue(v);
  }
  // The save as a window runs it: post, then commit; false when the post was refused.
  bool zapisz() {
    try {
      q->post();
    } catch (const DbError&) {
      conn.rollback();
      return false;
    }
    conn.commit();
    return true;
  }
  db::Connection conn;
  std::unique_ptr<SqlQuery> q;
  QStringList bledy;
};

void przygotuj(db::Connection& c) {
  c.execute(QStringLiteral("CREATE TABLE JB (ID_JB INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(60), "
                           "KWOTA NUMERIC(18,2), UWAGI BLOB SUB_TYPE TEXT, OPIS CHAR(20))"));
  c.commit();
  for (int id : {1, 2, 3})
    c.execute(QStringLiteral("INSERT INTO JB VALUES (:ID, :N, :K, :U, NULL)"),
              {{"ID", id},
               {"N", QStringLiteral("Jednostka %1").arg(id)},
               {"K", QVariant::fromValue(kw("100.00"))},
               {"U", QStringLiteral("notatka")}});
  c.commit();
}

QVariant wBazie(const db::ConnectParams& p, const QString& sql) {
  db::Connection c;
  c.open(p);
  return c.value(sql);
}

// The cases, each on a fresh table of the database the parameters name.
void dwaStanowiska(const db::ConnectParams& p) {
  {
    db::Connection c;
    c.open(p);
    przygotuj(c);
  }
  Stanowisko a(p), b(p);

  // edit-edit on one column: the later save is refused and keeps its edit on screen
  b.edytuj(1, "NAZWA", QStringLiteral("Szkoła B"));
  ASSERT_TRUE(b.zapisz());
  a.edytuj(1, "NAZWA", QStringLiteral("Szkoła A"));
  EXPECT_FALSE(a.zapisz());
  EXPECT_EQ(a.bledy, QStringList{QStringLiteral("konflikt: ") + kOdmowa});
  EXPECT_EQ(a.q->state(), db::DatasetState::Edit);
  EXPECT_EQ(a.q->fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Szkoła A"));
  EXPECT_EQ(wBazie(p, QStringLiteral("SELECT NAZWA FROM JB WHERE ID_JB = 1")).toString(), QStringLiteral("Szkoła B"));
  a.q->cancel();

  // edit-edit on different columns: both changes survive, each workstation sees the other's
  a.bledy.clear();
  b.edytuj(2, "KWOTA", QVariant::fromValue(kw("250.50")));
  ASSERT_TRUE(b.zapisz());
  a.edytuj(2, "NAZWA", QStringLiteral("Ośrodek A"));
  EXPECT_TRUE(a.zapisz());
  EXPECT_TRUE(a.bledy.isEmpty()) << qPrintable(a.bledy.join(u'\n'));
  EXPECT_EQ(a.q->fieldByName(QStringLiteral("KWOTA")).asCurrency(), kw("250.50"));
  EXPECT_EQ(wBazie(p, QStringLiteral("SELECT NAZWA || ' ' || KWOTA FROM JB WHERE ID_JB = 2")).toString(),
            QStringLiteral("Ośrodek A 250.50"));

  // a memo and a column read as NULL are compared too
  b.q->refresh();
  b.edytuj(2, "UWAGI", QStringLiteral("notatka B"));
  b.q->fieldByName(QStringLiteral("OPIS")).setValue(QStringLiteral("opis B"));
  ASSERT_TRUE(b.zapisz());
  a.edytuj(2, "UWAGI", QStringLiteral("notatka A"));
  EXPECT_FALSE(a.zapisz());
  a.q->cancel();
  a.edytuj(2, "OPIS", QStringLiteral("opis A"));
  EXPECT_FALSE(a.zapisz());
  a.q->cancel();
  EXPECT_EQ(wBazie(p, QStringLiteral("SELECT OPIS FROM JB WHERE ID_JB = 2")).toString().trimmed(), QStringLiteral("opis B"));
  EXPECT_EQ(wBazie(p, QStringLiteral("SELECT UWAGI FROM JB WHERE ID_JB = 2")).toString(), QStringLiteral("notatka B"));

  // edit-delete: the row the other deleted is not written again, the edit stays
  a.bledy.clear();
  b.q->refresh();
  ASSERT_TRUE(b.q->locate(QStringLiteral("ID_JB"), 3));
  b.q->remove();
  b.conn.commit();
  a.edytuj(3, "KWOTA", QVariant::fromValue(kw("1.00")));
  EXPECT_FALSE(a.zapisz());
  EXPECT_EQ(a.bledy, QStringList{QStringLiteral("konflikt: ") + kOdmowa});
  EXPECT_EQ(a.q->state(), db::DatasetState::Edit);
  EXPECT_EQ(a.q->fieldByName(QStringLiteral("KWOTA")).asCurrency(), kw("1.00"));
  // also a post of an unchanged row finds it gone
  a.q->cancel();
  a.q->edit();
  EXPECT_FALSE(a.zapisz());
  a.q->cancel();
  EXPECT_EQ(wBazie(p, QStringLiteral("SELECT COUNT(*) FROM JB WHERE ID_JB = 3")).toInt(), 0);

  // the refused workstation reads again and saves: its own earlier change counts as read
  a.q->refresh();
  a.edytuj(1, "NAZWA", QStringLiteral("Szkoła A"));
  EXPECT_TRUE(a.zapisz());
  a.edytuj(1, "NAZWA", QStringLiteral("Szkoła A2"));
  EXPECT_TRUE(a.zapisz());
  EXPECT_EQ(wBazie(p, QStringLiteral("SELECT NAZWA FROM JB WHERE ID_JB = 1")).toString(), QStringLiteral("Szkoła A2"));
}

}  // namespace

TEST(ConcurrentSave, TwoWorkstationsOnTheEmbeddedDatabase) {
  kxtest::TestDatabase baza;
  dwaStanowiska(baza.params());
}

TEST(ConcurrentSave, TwoWorkstationsThroughTheServer) {
  const QString server = qEnvironmentVariable("KX_FB_SERVER");
  if (server.isEmpty()) GTEST_SKIP() << "no test server (KX_FB_SERVER)";
  db::ConnectParams p = db::ConnectParams::fromDatabaseString(
      server + u':' + qEnvironmentVariable("KX_FB_SERVER_DIR") + QStringLiteral("/zapis-%1.fdb").arg(getpid()));
  p.user = qEnvironmentVariable("KX_FB_SERVER_USER");
  p.password = qEnvironmentVariable("KX_FB_SERVER_PASSWORD");
  ASSERT_FALSE(p.host.isEmpty());
  db::Connection::createDatabase(p);
  struct Usun {
    db::ConnectParams p;
    ~Usun() {
      try {
        db::Connection::dropDatabase(p);
      } catch (...) {
      }
    }
  } usun{p};
  dwaStanowiska(p);
}
