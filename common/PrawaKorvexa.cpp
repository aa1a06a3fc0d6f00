/*
 * Works out an account's access level for a catalogue code. The code's bit position and kind of
 * right come from S_SEC_MENU, and the read and write strings of the account and its group come
 * from S_SEC_R through PrawaKonta. PoziomDostepu then combines the four bits at that position.
 */
#include "common/PrawaKorvexa.h"

#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace dmMain {

int PoziomDostepu(int typU, int bit, const QByteArray& wlasneR, const QByteArray& wlasneW,
                  const QByteArray& grupaR, const QByteArray& grupaW) {
  // A bit set in both the own and the group string cancels out: own read 1 with group read 1 gives
  // no read.
  const bool odczyt = dmUzytkownicy::CzytajBit(wlasneR, bit) != dmUzytkownicy::CzytajBit(grupaR, bit);
  const bool zapis = dmUzytkownicy::CzytajBit(wlasneW, bit) != dmUzytkownicy::CzytajBit(grupaW, bit);
  if (typU == 0) return DostepGrupa;
  // Kinds 2 and 3 are yes/no rights; when their bit is off they fall through to the four-way
  // levels below.
  if ((typU == 2 && odczyt) || (typU == 3 && zapis)) return DostepTak;
  return odczyt ? (zapis ? DostepPelny : DostepOdczyt) : (zapis ? DostepZapis : DostepBrak);
}

void PrawaKonta(db::Connection& polaczenie, int konto, QByteArray& r, QByteArray& w, int idJb) {
  r.clear();
  w.clear();
  db::Statement s(polaczenie, idJb < 0 ? QStringLiteral("SELECT RIGHTS_R, RIGHTS_W FROM S_SEC_R WHERE ID_SYS=1 and "
                                                        "USERID=:U and HIST=0 and TYP=0")
                                       : QStringLiteral("SELECT RIGHTS_R, RIGHTS_W FROM S_SEC_R WHERE ID_SYS=1 and "
                                                        "USERID=:U and HIST=0 and TYP=1 and ID_POZ=:JB"));
  s.setParam(QStringLiteral("U"), konto);
  if (idJb >= 0) s.setParam(QStringLiteral("JB"), idJb);
  s.execute();
  // With no row, both outputs stay empty.
  if (!s.next()) return;
  // the decoded text maps every byte to one character and back
  if (!s.isNull(0)) r = dmUzytkownicy::BajtyPraw(s.value(0).toString());
  if (!s.isNull(1)) w = dmUzytkownicy::BajtyPraw(s.value(1).toString());
}

void PrawaKontaIGrupy(db::Connection& polaczenie, int konto, QByteArray& wlasneR, QByteArray& wlasneW,
                      QByteArray& grupaR, QByteArray& grupaW) {
  grupaR.clear();
  grupaW.clear();
  const QVariant grupa =
      polaczenie.value(QStringLiteral("select GRUPA from USER_ where ID=:ID"), {{QStringLiteral("ID"), konto}});
  bool ok = false;
  // A null or non-numeric GRUPA leaves ok false, so no group lookup runs and the group strings
  // stay empty.
  const int g = grupa.isNull() ? 0 : grupa.toInt(&ok);
  if (ok) PrawaKonta(polaczenie, g, grupaR, grupaW);
  PrawaKonta(polaczenie, konto, wlasneR, wlasneW);
}

int PoziomKontaWKorveksie(db::Connection& polaczenie, const QString& kod, int konto) {
  int bit = 0, typ = 0;
  {
    db::Statement s(polaczenie, QStringLiteral("SELECT BIT_POZ, TYP_U FROM S_SEC_MENU WHERE ID_SYS = 1 AND KOD_POZ = :KOD"));
    s.setParam(QStringLiteral("KOD"), kod);
    s.execute();
    if (!s.next()) return DostepBrak;
    bit = s.value(0).toInt();
    typ = s.value(1).toInt();
  }
  QByteArray wlR, wlW, grR, grW;
  PrawaKontaIGrupy(polaczenie, konto, wlR, wlW, grR, grW);
  return PoziomDostepu(typ, bit, wlR, wlW, grR, grW);
}

}  // namespace dmMain
