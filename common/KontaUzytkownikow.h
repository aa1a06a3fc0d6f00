#pragma once
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace db {
class Connection;
class Dataset;
}  // namespace db

// What both users windows do alike with the accounts of USER_: the defaults of a new account or
// group, the names of the states, the history rows, "Usuń" and the temporary block.
namespace KontaUzytkownikow {

// The name of an account state ("aktywne" ...); empty for other values.
QString NazwaStanu(int stan);
// The name of a history operation (1 "Zmiana stanu konta"); empty for other types.
QString NazwaOperacjiHistorii(int typ);

// The refusal to delete or block the logged-in user's own account (he would lock himself out).
QString TekstWlasneKonto();
// The message of a login that is taken, on a failed store of an account or group.
QString TekstLoginIstnieje();
// A dataset's filter of the accounts in the states hidden (-1 to 3; others always shown).
void FiltrujStany(db::Dataset& konta, bool& accept, const std::function<bool(int stan)>& ukryty);

// Fills what is empty in the row being stored: PASS_HASH, the password dates and FAIL_LAST
// today, FAIL_CNT, PTYPE, FAIL_MAX 0, USERID, ISACTIVE, CREATOR and CR_DATE; always OPERATOR_
// and OP_DATE. A new row sends key 0 for the database to give.
void UzupelnijKonto(db::Dataset& ds, int pustyHash, const QString& login, int stan, qint64 operatorId);

// Appends a USER_HIST row (key given by the database): today, by the operator.
void DopiszHistorie(db::Connection& polaczenie, qint64 idKonta, int typOperacji, const QString& poprzednia,
                    const QString& uwagi, qint64 operatorId);

// "Usuń" on the current account of the dataset: one that never logged in (-1) is deleted, any
// other gets a history row with its state's name and the state 0 ("nieaktywne").
void UsunKonto(db::Dataset& konta, db::Connection& polaczenie, const QString& uwagi, qint64 operatorId);
// "Czasowo zablokuj" / "Odblokuj": a history row, then state 3 becomes 1 and any other 3.
void PrzelaczBlokade(db::Dataset& konta, db::Connection& polaczenie, const QString& uwagi, qint64 operatorId);

// The mail that hands an account's data to its owner: "mailto:" with the address, the subject and
// the body each URL-encoded (the address keeps its "@").
QUrl AdresPoczty(const QString& kontakt, const QString& tytul, const QString& tresc);
// That mail for the current account of the dataset: "Pan/Pani", the names and the login, and the
// password when one is given.
QUrl PocztaKonta(const db::Dataset& konta, const QString& tytul, const std::optional<QString>& haslo);

// The state controls of the current account.
struct PrzyciskiStanu {
  bool usun = false;     // "Usuń"
  bool blokuj = false;   // the block button
  QString tytulPasma;    // "Usuń / zablokuj użytkownika" ...
  QString tekstBlokady;  // "Czasowo zablokuj" or "Odblokuj"
};
PrzyciskiStanu Przyciski(bool jestKonto, int stan);

}  // namespace KontaUzytkownikow
