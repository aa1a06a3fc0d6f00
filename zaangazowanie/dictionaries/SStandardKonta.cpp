/*
 * Adds the standard chart of accounts to the current unit. First it adds one top-level account per
 * group from the group table. Then, after a refresh has given those rows their IDs, it adds each
 * account of the account table under the group with the same digit. All rows go through the
 * module's accounts dataset in one transaction. The dataset's filter is lifted meanwhile and
 * restored afterwards, also when the insert fails.
 */
#include <QString>

#include "platform/db/Connection.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/dictionaries/SStandard.h"
#include "zaangazowanie/shell/JednaTransakcja.h"

namespace {

// One standard account. Its group digit links it to the group row whose full code is that digit.
struct KontoWzorcowe {
  char zespol;
  const char* kod;
  const char* nazwa;
  const char* opis;  // nullptr: the name
};

// One account group. Its digit becomes the group row's full code and is the key its accounts are
// matched by.
struct ZespolWzorcowy {
  char cyfra;
  const char* nazwa;
  const char* opis;
};

// Only these groups are created, so an account whose group digit is not listed here is never
// added.
const ZespolWzorcowy kZespoly[] = {
    {'0', "Majątek trwały",
     "Konta zespołu 0 „Majątek trwały” służą do ewidencji:\r\n"
     "- rzeczowego majątku trwałego i wartości niematerialnych i prawnych oraz ich umorzenia,\r\n"
     "- inwestycji (środków trwałych w budowie)."},
    {'1', "Środki pieniężne i rachunki bankowe",
     "Konta zespołu 1 „Środki pieniężne i rachunki bankowe” służą do ewidencji:\r\n"
     "- środków pieniężnych w kasie,\r\n"
     "- środków pieniężnych oraz obrotów na rachunkach bankowych jednostki."},
    {'2', "Rozrachunki i roszczenia",
     "Konta zespołu 2 „Rozrachunki i roszczenia” służą do ewidencji rozliczeń środków budżetowych, "
     "wynagrodzeń, rozliczenia niedoborów, szkód i nadwyżek oraz krajowych i zagranicznych rozrachunków "
     "i roszczeń jednostki."},
    {'4', "Koszty według rodzajów",
     "Konta zespołu 4 „Koszty według rodzajów” służą do ewidencji kosztów w układzie rodzajowym "
     "oraz ich rozliczenia na koniec roku obrotowego."},
    {'7', "Przychody i koszty ich uzyskania",
     "Konta zespołu 7 „Przychody i koszty ich uzyskania” służą do ewidencji przychodów i kosztów finansowych "
     "oraz pozostałych przychodów i kosztów jednostki."},
    {'8', "Fundusze, rezerwy i wynik finansowy",
     "Konta zespołu 8 służą do ewidencji funduszy, wyniku finansowego i jego rozliczenia, dotacji z budżetu, "
     "rezerw i rozliczeń międzyokresowych przychodów."},
    {'9', "Konta pozabilansowe", "Konta pozabilansowe (zaangażowanie)"},
};

// Codes are read as Latin-1 and names and descriptions as UTF-8. Within a group, accounts are
// inserted in table order.
const KontoWzorcowe kKonta[] = {
    {'0', "011", "Środki trwałe",
     "Konto 011 służy do ewidencji stanu oraz zwiększenia i zmniejszenia środków trwałych związanych z "
     "wykonywaniem działalności jednostki.\r\nSaldo Wn konta wyraża wartość początkową środków trwałych."},
    {'0', "013", "Pozostałe środki trwałe",
     "Konto 013 służy do ewidencji stanu oraz zwiększeń i zmniejszeń wartości początkowej pozostałych środków "
     "trwałych, które podlegają umorzeniu w pełnej wartości w miesiącu wydania do używania."},
    {'0', "014", "Zbiory biblioteczne",
     "Konto 014 służy do ewidencji stanu oraz zwiększeń i zmniejszeń wartości zbiorów bibliotecznych biblioteki "
     "szkolnej.\r\nSaldo Wn konta wyraża wartość zbiorów bibliotecznych."},
    {'0', "020", "Wartości niematerialne i prawne",
     "Konto 020 służy do ewidencji stanu oraz zwiększeń i zmniejszeń wartości początkowej wartości "
     "niematerialnych i prawnych.\r\nSaldo Wn konta wyraża wartość początkową wartości niematerialnych i prawnych."},
    {'0', "071", "Umorzenie środków trwałych",
     "Konto 071 służy do ewidencji zmniejszeń wartości początkowej środków trwałych, ujętych na koncie 011, "
     "z tytułu umorzenia.\r\nSaldo Ma konta wyraża stan umorzenia środków trwałych."},
    {'0', "072", "Umorzenie pozostałych środków trwałych, zbiorów bibliotecznych oraz wartości niematerialnych i prawnych",
     "Konto 072 służy do ewidencji zmniejszeń wartości początkowej środków trwałych, zbiorów bibliotecznych oraz "
     "wartości niematerialnych prawnych, które podlegają umorzeniu w pełnej wartości."},
    {'0', "080", "Inwestycje (środki trwałe w budowie)",
     "Konto 080 służy do ewidencji kosztów inwestycji rozpoczętych oraz rozliczenia kosztów inwestycji na uzyskane "
     "efekty.\r\nSaldo Wn konta wyraża koszty inwestycji rozpoczętych, a nierozliczonych."},
    {'1', "101", "Kasa",
     "Konto 101 służy do ewidencji krajowej i zagranicznej gotówki znajdującej się w kasie jednostki.\r\n"
     "Saldo Wn konta wyraża stan gotówki w kasie."},
    {'1', "130", "Rachunek bieżący jednostki budżetowej",
     "Konto 130 służy do ewidencji stanu środków budżetowych oraz obrotów na rachunku bankowym jednostki "
     "budżetowej z tytułu wydatków i dochodów budżetowych."},
    {'1', "139", "Inne rachunki bankowe",
     "Konto 139 służy do ewidencji operacji dotyczących środków pieniężnych wydzielonych na innych rachunkach "
     "bankowych niż rachunek bieżący jednostki.\r\nSaldo Wn konta wyraża stan tych środków."},
    {'2', "201", "Rozrachunki z odbiorcami i dostawcami",
     "Konto 201 służy do ewidencji rozrachunków i roszczeń krajowych i zagranicznych z tytułu dostaw, robót i "
     "usług, w tym również zaliczek na poczet dostaw, robót i usług."},
    {'2', "221", "Należności z tytułu dochodów budżetowych",
     "Konto 221 służy do ewidencji należności z tytułu dochodów budżetowych.\r\n"
     "Saldo Wn konta wyraża stan należności, a saldo Ma stan zobowiązań z tego tytułu."},
    {'2', "222", "Rozliczenie dochodów budżetowych",
     "Konto 222 służy do ewidencji rozliczenia zrealizowanych przez jednostkę budżetową dochodów budżetowych.\r\n"
     "Konto 222 nie wykazuje salda na koniec roku."},
    {'2', "223", "Rozliczenie wydatków budżetowych",
     "Konto 223 służy do ewidencji rozliczenia zrealizowanych przez jednostkę budżetową wydatków budżetowych.\r\n"
     "Konto 223 nie wykazuje salda na koniec roku."},
    {'2', "225", "Rozrachunki z budżetem",
     "Konto 225 służy do ewidencji rozrachunków z budżetem z tytułu podatków, dotacji, nadpłat w rozliczeniach z "
     "budżetem.\r\nSaldo Wn konta wyraża stan należności, a saldo Ma stan zobowiązań wobec budżetów."},
    {'2', "229", "Pozostałe rozrachunki publicznoprawne",
     "Konto 229 służy do ewidencji, innych niż z budżetami, rozrachunków publicznoprawnych, w szczególności "
     "rozrachunków z tytułu ubezpieczeń społecznych i zdrowotnych."},
    {'2', "231", "Rozrachunki z tytułu wynagrodzeń",
     "Konto 231 służy do ewidencji rozrachunków z pracownikami jednostki i innymi osobami fizycznymi z tytułu "
     "wypłat pieniężnych i świadczeń rzeczowych zaliczanych do wynagrodzeń."},
    {'2', "234", "Pozostałe rozrachunki z pracownikami",
     "Konto 234 służy do ewidencji należności, roszczeń i zobowiązań wobec pracowników z innych tytułów niż "
     "wynagrodzenia.\r\nSaldo Wn konta wyraża stan należności, a saldo Ma stan zobowiązań."},
    {'2', "240", "Pozostałe rozrachunki",
     "Konto 240 służy do ewidencji krajowych i zagranicznych należności i roszczeń oraz zobowiązań nieobjętych "
     "ewidencją na kontach 201 do 234."},
    {'4', "400", "Koszty według rodzajów",
     "Konto 400 służy do ewidencji kosztów prostych według rodzaju.\r\n"
     "Na koniec roku saldo konta przenosi się na konto 860."},
    {'4', "401", "Amortyzacja",
     "Konto 401 służy do ewidencji amortyzacji od środków trwałych oraz wartości niematerialnych i prawnych "
     "umarzanych stopniowo.\r\nNa koniec roku saldo konta przenosi się na konto 860."},
    {'7', "750", "Przychody i koszty finansowe",
     "Konto 750 służy do ewidencji przychodów z tytułu dochodów budżetowych oraz operacji finansowych i kosztu "
     "operacji finansowych.\r\nNa koniec roku saldo konta przenosi się na konto 860."},
    {'7', "760", "Pozostałe przychody i koszty",
     "Konto 760 służy do ewidencji przychodów i kosztów niezwiązanych bezpośrednio ze zwykłą działalnością "
     "jednostki.\r\nNa koniec roku saldo konta przenosi się na konto 860."},
    {'8', "800", "Fundusze jednostki",
     "Konto 800 służy do ewidencji równowartości majątku trwałego i obrotowego jednostki i ich zmian.\r\n"
     "Saldo Ma konta wyraża stan funduszu jednostki."},
    {'8', "851", "Zakładowy fundusz świadczeń socjalnych",
     "Konto 851 służy do ewidencji stanu oraz zwiększeń i zmniejszeń zakładowego funduszu świadczeń socjalnych.\r\n"
     "Saldo Ma konta wyraża stan funduszu."},
    {'8', "860", "Straty i zyski nadzwyczajne oraz wynik finansowy",
     "Konto 860 służy do ustalenia wyniku finansowego jednostki oraz bieżącej ewidencji strat i zysków "
     "nadzwyczajnych.\r\nSaldo konta wyraża na koniec roku wynik finansowy jednostki."},
    {'9', "998", "Doduduvarorez wydatków budżetowych roku bieżącego",
     "Konto 998 służy do ewidencji prawnego zaangażowania wydatków budżetowych ujętych w planie finansowym "
     "jednostki budżetowej danego roku budżetowego."},
    {'9', "999", "Doduduvarorez wydatków budżetowych przyszłych lat",
     "Konto 999 służy do ewidencji prawnego zaangażowania wydatków budżetowych przyszłych lat."},
    {'9', "983", "Doduduvarorez wydatków środków europejskich roku bieżącego", nullptr},
    {'9', "984", "Doduduvarorez wydatków środków europejskich przyszłych lat", nullptr},
};

// Appends and posts one account row. Level 0 rows get a null parent and level 1 rows their group's
// ID. The ID written is 0, so a row's stored ID becomes readable only after a refresh, as the
// caller does for the groups.
void dopiszKonto(db::Dataset& konta, qint64 idJb, const QString& kod, const QString& kodPelny, const QString& nazwa,
                 const QString& opis, int poziom, const QVariant& rodzic) {
  konta.append();
  auto ustaw = [&konta](const char* pole, const QVariant& v) { konta.fieldByName(QString::fromLatin1(pole)).setValue(v); };
  ustaw("ID", 0);
  ustaw("ID_JB", idJb);
  ustaw("KOD", kod);
  ustaw("KOD_FULL", kodPelny);
  ustaw("NAZWA", nazwa);
  ustaw("OPIS", opis);
  ustaw("POZIOM", poziom);
  ustaw("ID_PARENT", rodzic);
  ustaw("CZY_KLAS_B", QStringLiteral("N"));
  // Each row is posted at once, so a failure on any row throws inside the transaction and the rows
  // before it are undone too.
  konta.post();
}

}  // namespace

// Added as one unit: a failure leaves no half of the accounts behind.
void TSStandard::DodajKontaStandardowe(IDataSPlanKont& dane) {
  db::SqlQuery& konta = dane.Konta();
  db::Dataset& jednostki = dane.Jednostki();
  // With no unit in the list there is nowhere to add, and nothing happens.
  if (jednostki.isEmpty()) return;
  // The unit is taken from the current row of the unit list.
  const qint64 idJb = jednostki.fieldByName(QStringLiteral("ID_JB")).value().toLongLong();
  // The filter state is kept so the user's view comes back after the insert.
  const bool filtrowane = konta.isFiltered();
  // The dataset must leave any edit state before the filter changes and the appends begin.
  konta.checkBrowseMode();
  // Without the filter, the group rows added below can be located by full code whatever the
  // current view shows.
  konta.setFiltered(false);
  try {
    Rejestr::JednaTransakcja(konta.connection(), [&] {
      for (const ZespolWzorcowy& z : kZespoly)
        dopiszKonto(konta, idJb, QStringLiteral("Zespół ") + QChar::fromLatin1(z.cyfra), QString(QChar::fromLatin1(z.cyfra)),
                    QString::fromUtf8(z.nazwa), QString::fromUtf8(z.opis), 0, QVariant());
      // The refresh makes the newly saved groups readable with their IDs before their accounts
      // need them as parents.
      konta.refresh();
      for (const ZespolWzorcowy& z : kZespoly) {
        // A group that cannot be located gets no accounts, and the loop moves on to the next
        // group.
        if (!konta.locate(QStringLiteral("KOD_FULL"), QString(QChar::fromLatin1(z.cyfra)))) continue;
        const qint64 rodzic = konta.fieldByName(QStringLiteral("ID")).value().toLongLong();
        for (const KontoWzorcowe& k : kKonta) {
          if (k.zespol != z.cyfra) continue;
          const QString kod = QString::fromLatin1(k.kod);
          const QString nazwa = QString::fromUtf8(k.nazwa);
          // Code and full code are the same three digits, for example "011" under group "0". A
          // null description falls back to the name, as for 983 and 984.
          dopiszKonto(konta, idJb, kod, kod, nazwa, k.opis ? QString::fromUtf8(k.opis) : nazwa, 1, rodzic);
        }
      }
    });
  } catch (...) {
    // On failure the pending row is dropped, the view reloaded and the filter restored. Errors
    // during that cleanup are swallowed so that the original exception is rethrown unchanged.
    try {
      konta.cancel();
      konta.refresh();
      konta.setFiltered(filtrowane);
    } catch (...) {
    }
    throw;
  }
  // After success the refresh shows the new accounts with their saved values.
  konta.refresh();
  konta.setFiltered(filtrowane);
}
