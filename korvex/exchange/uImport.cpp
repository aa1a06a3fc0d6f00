/*
 * Shared helpers for exchange exports and imports: cleaning file names, rewriting an input file
 * without NUL bytes, running the FTP transfer program under a time limit, building the remote
 * folder from a four-level scheme, and inserting imported tasks. FolderZdalny fills the three
 * namespace-level arrays through RozbijSciezke and KodujPoziomyFolderu before it reads them, so
 * they hold the last call's scheme. WyslijFTP and PobierzFTP first write the list file with
 * ZapiszListeFTP and then run the program through UruchomICzekaj. PobierzFTP reads the program's
 * answer back from that same file. Both task inserts build their parameters with WartosciZadania
 * and share one insert statement.
 */
#include "korvex/exchange/uImport.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <limits>

#include "common/Profile.h"
#include "common/Util.h"
#include "korvex/shell/Sesja.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/sys/AppError.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ProcessWait.h"
#include "platform/sys/Process.h"

namespace uImport {

Cztery PoziomyFolderuFTP;
// FolderZdalny never resets these codes, so a level name that matches no table entry keeps the
// code left by the previous call, which is Brak before the first call.
std::array<unsigned char, 4> KodyPoziomowFTP = {Brak, Brak, Brak, Brak};
Cztery NazwyWlasneFTP;

namespace {

// NazwaPliku turns each character listed here into "_", and control characters too.
const QString ZnakiNiedozwolone = QStringLiteral(" !\"'*-/:<>?@\\|");
// Paired by position with LiteryBazowe: the letter at index i maps to the base letter at the same
// index. Both strings must therefore keep the same length and order.
const QString PolskieLitery = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
const QString LiteryBazowe = QStringLiteral("acelnoszzACELNOSZZ");
const QString BrakSchematu = QStringLiteral("/Brak/Brak/Brak/Brak");

QVariant Pole(db::Dataset& ds, const QString& nazwa) { return ds.fieldByName(nazwa).value(); }

// Null when the dataset has no such column, for columns a file may lack.
QVariant PoleOpcjonalne(db::Dataset& ds, const QString& nazwa) {
  const db::Field* f = ds.findField(nazwa);
  return f ? f->value() : QVariant();
}

// A date of the file, null when empty or not after 30 December 1899.
QVariant DataPliku(const QVariant& v) {
  if (v.isNull()) return {};
  // A date-time is cut to its date. Dates not after the lower bound in the next line count as
  // empty, as invalid ones do.
  const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
  if (!d.isValid() || d <= QDate(1899, 12, 31)) return {};
  return d;
}

QVariant DataLubPusta(const QVariant& v) {
  if (v.isNull()) return {};
  // As DataPliku, but with no lower bound: only a null or invalid date becomes null.
  const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
  return d.isValid() ? QVariant(d) : QVariant();
}

// The own key of a dictionary row of the file: its code looked up among the own rows.
QVariant PrzetlumaczPrzezKod(db::Connection& c, db::Dataset* slownikPliku, const QString& poleKlucza, const QVariant& klucz,
                             const QString& sqlWlasny) {
  // Null when there is no file dictionary, when the key is null, or when the file's dictionary has
  // no KOD for that key. Otherwise the own key comes from the own-table query run with that code.
  if (!slownikPliku || klucz.isNull()) return {};
  const QVariant kod = slownikPliku->lookup(poleKlucza, klucz, QStringLiteral("KOD"));
  if (kod.isNull()) return {};
  return c.value(sqlWlasny, {{QStringLiteral("KOD"), kod}});
}

// Parameters shared by both task inserts. The caller adds ID_ZADANIA, ZAD_PARENT, DATAH_OD and
// DATAH_DO and then binds the whole map to WstawZadanie.
QVariantMap WartosciZadania(db::Connection& c, db::Dataset& z, db::Dataset* typyWPF, db::Dataset* programy, int idJb) {
  QVariantMap p;
  // These columns pass from the file row unchanged, nulls included.
  for (const char* n : {"TYP_PG", "KOD_Z", "KOD_SUBZ", "NAZWA", "OPIS", "RODZAJ", "PRZEPLYW", "WARTOSC_K", "TYP_RF",
                        "GRUPA_WZP", "ID_ZHIST", "ZAD_LEVEL", "KOD_R"})
    p.insert(QLatin1String(n), Pole(z, QLatin1String(n)));
  p.insert(QStringLiteral("DATA_OD"), DataLubPusta(Pole(z, QStringLiteral("DATA_OD"))));
  p.insert(QStringLiteral("DATA_DO"), DataLubPusta(Pole(z, QStringLiteral("DATA_DO"))));
  p.insert(QStringLiteral("ID_JB"), idJb);
  const QVariant status = Pole(z, QStringLiteral("STATUS_WPI"));
  // A null status is stored as 0.
  p.insert(QStringLiteral("STATUS_WPI"), status.isNull() ? QVariant(0) : status);
  p.insert(QStringLiteral("ID_PROG"),
           PrzetlumaczPrzezKod(c, programy, QStringLiteral("ID_PROG"), Pole(z, QStringLiteral("ID_PROG")),
                               QStringLiteral("select first 1 ID_PROG from KX_S_PROGRAMY_WPI where KOD = :KOD")));
  // TYP_WPF is translated only when the file row has that column; without it the own task gets
  // null.
  p.insert(QStringLiteral("TYP_WPF"),
           z.findField(QStringLiteral("TYP_WPF"))
               ? PrzetlumaczPrzezKod(c, typyWPF, QStringLiteral("ID"), Pole(z, QStringLiteral("TYP_WPF")),
                                     QStringLiteral("select first 1 ID from KX_S_TYPY_WPF where KOD = :KOD"))
               : QVariant());
  p.insert(QStringLiteral("CEL"), PoleOpcjonalne(z, QStringLiteral("CEL")));
  const QVariant levelNo = PoleOpcjonalne(z, QStringLiteral("LEVEL_NO"));
  // A null or absent LEVEL_NO is stored as 0, unlike CEL, which stays null.
  p.insert(QStringLiteral("LEVEL_NO"), levelNo.isNull() ? QVariant(0) : levelNo);
  return p;
}

// ID_UCHWALY is written as the constant 0. Every other value comes from the map built by
// WartosciZadania and its caller.
const QString WstawZadanie = QStringLiteral(
    "insert into KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, TYP_PG, KOD_Z, KOD_SUBZ, NAZWA, OPIS, DATA_OD, DATA_DO, RODZAJ, "
    "PRZEPLYW, WARTOSC_K, TYP_RF, STATUS_WPI, GRUPA_WZP, ID_PROG, DATAH_OD, DATAH_DO, ID_ZHIST, ID_UCHWALY, ZAD_LEVEL, KOD_R, "
    "TYP_WPF, CEL, LEVEL_NO) values (:ID_ZADANIA, :ID_JB, :ZAD_PARENT, :TYP_PG, :KOD_Z, :KOD_SUBZ, :NAZWA, :OPIS, :DATA_OD, "
    ":DATA_DO, :RODZAJ, :PRZEPLYW, :WARTOSC_K, :TYP_RF, :STATUS_WPI, :GRUPA_WZP, :ID_PROG, :DATAH_OD, :DATAH_DO, :ID_ZHIST, 0, "
    ":ZAD_LEVEL, :KOD_R, :TYP_WPF, :CEL, :LEVEL_NO)");

// These characters would break the one-line "remote|local" format of the FTP list file.
bool ZawieraZnakiListy(const QString& s) {
  return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('|'));
}

}  // namespace

QString NazwaPliku(const QString& tekst, int maks) {
  // Truncation comes first, so maks counts source characters, and a negative maks gives an empty
  // name. Example: "Gmina Łódź?" with maks 8 is cut to "Gmina Łó" and then becomes "Gmina_Lo".
  QString s = tekst.left(std::max(maks, 0));
  for (QChar& ch : s) {
    // DEL (0x7f) is treated as a control character too.
    if (ZnakiNiedozwolone.contains(ch) || ch.unicode() < 0x20 || ch.unicode() == 0x7f) {
      ch = QLatin1Char('_');
    } else if (const qsizetype i = PolskieLitery.indexOf(ch); i >= 0) {
      ch = LiteryBazowe[i];
    }
  }
  return s;
}

int UsunZnakiNUL(const QString& plik, const QString& kopia) {
  try {
    QFile we(plik);
    if (!we.open(QIODevice::ReadOnly))
      throw AppError(QStringLiteral("Nie można odczytać pliku %1: %2").arg(plik, we.errorString()));
    // The whole file is read at once, and NUL bytes become blanks before the lines are split.
    QByteArray b = we.readAll();
    we.close();
    b.replace('\0', ' ');
    QByteArray wynik;
    // Extra room for the CR bytes added to LF-only lines; append grows the buffer if more are
    // needed.
    wynik.reserve(b.size() + b.size() / 40 + 2);
    qsizetype poczatek = 0;
    const qsizetype n = b.size();
    // Each pass copies one line and ends it with CR LF. A CR LF pair counts as one break, and a
    // lone CR or LF counts as one each, so "a\r\rb" becomes "a\r\n\r\nb\r\n". A last line without
    // a break still gets CR LF, and a file that ends in a break gets no extra empty line.
    while (poczatek < n) {
      qsizetype k = poczatek;
      while (k < n && b[k] != '\r' && b[k] != '\n') ++k;
      wynik.append(b.constData() + poczatek, k - poczatek);
      wynik.append("\r\n");
      if (k < n && b[k] == '\r' && k + 1 < n && b[k + 1] == '\n') ++k;
      poczatek = k + 1;
    }
    // QSaveFile writes to a temporary file and replaces kopia only on commit, so a failed write
    // leaves any earlier copy in place.
    QSaveFile wy(kopia);
    if (!wy.open(QIODevice::WriteOnly) || wy.write(wynik) != wynik.size() || !wy.commit())
      throw AppError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(kopia, wy.errorString()));
    return 0;
  } catch (...) {
    // Any error, including the AppErrors raised above, goes to Util::OznaczBlad with this tag.
    Util::OznaczBlad(QStringLiteral("{uImport-UsunZnakiNUL}"));
  }
}

int LimitProgramuFTPMinut() {
  // Without a configuration the default is used and no file is read.
  if (!Sesja().JestKonfiguracja()) return DomyslnyLimitProgramuFTP;
  TProfile ini;
  ini.setFileName(Sesja().Ini.FileName());
  ini.setSection(QStringLiteral("Settings"));
  ini.setEntry(QStringLiteral("ProgFTPLimitMinut"));
  bool ok = false;
  const int minuty = ini.Text().trimmed().toInt(&ok);
  // A negative number, or text that is not a number, falls back to the default; 0 is kept.
  return ok && minuty >= 0 ? minuty : DomyslnyLimitProgramuFTP;
}

int UruchomICzekaj(const QString& program, const QStringList& argumenty, const QString& folderRoboczy, int limitMs) {
  int limit = limitMs;
  if (limit == LimitZUstawien) {
    const int minuty = LimitProgramuFTPMinut();
    // Minutes become milliseconds, capped at the largest int, so 30 gives 1800000. Zero minutes
    // gives -1, the value passed on for no limit.
    limit = minuty > 0 ? int(std::min<qint64>(qint64(minuty) * 60000, std::numeric_limits<int>::max())) : -1;
  }
  const auto w = gui::runWithWaitWindow(program, argumenty, folderRoboczy, limit,
                                        QStringLiteral("Trwa przesyłanie plików programem FTP.\r\nProszę czekać..."),
                                        QApplication::activeWindow());
  if (w.status == sys::Process::Result::Status::TimedOut)
    gui::messageBox().show(QStringLiteral("Program FTP nie zakończył pracy w wyznaczonym czasie (%1) i został zatrzymany.\r\n"
                                          "Pliki mogły nie zostać przesłane.")
                               .arg(limit >= 60000 ? QStringLiteral("%1 min").arg(limit / 60000)
                                                   : QString::number(limit / 1000.0).replace(u'.', u',') + QStringLiteral(" s")),
                           QStringLiteral("UWAGA"), gui::MsgIcon::Warning);
  // Only a normally finished process gives its exit code; any other result gives -1.
  return w.finished() ? w.exitCode : -1;
}

void RozbijSciezke(const QString& tekst, Cztery& nazwy) {
  // All four names are cleared first, so a scheme with fewer levels leaves the rest empty.
  for (auto& n : nazwy) n.clear();
  // The first "/" opens level 0, and text before it or after a fifth "/" is dropped. Example:
  // "x/Kod jednostki/Brak" gives "Kod jednostki", "Brak", "", "", and the "x" is lost.
  int poziom = -1;
  for (const QChar ch : tekst) {
    if (ch == QLatin1Char('/')) {
      ++poziom;
    } else if (poziom >= 0 && poziom < 4) {
      nazwy[size_t(poziom)] += ch;
    }
  }
}

void KodujPoziomyFolderu(const Cztery& nazwy, std::array<unsigned char, 4>& kody) {
  static const std::pair<QString, KodPoziomu> tabela[] = {
      {QStringLiteral("Kod jednostki"), KodJednostki}, {QStringLiteral("Typ uchwaly"), TypUchwaly},
      {QStringLiteral("Rok budżetowy"), RokBudzetowy}, {QStringLiteral("Brak"), Brak},
      {QStringLiteral("Własny"), Wlasny},
  };
  // Every table entry is tried for each level; a name found in no entry leaves that code
  // untouched.
  for (size_t i = 0; i < 4; ++i)
    for (const auto& [nazwa, kod] : tabela)
      if (nazwy[i] == nazwa) kody[i] = kod;
}

QString FolderZdalny(const UstawieniaFTP& u, const QString& kodJednostki, const QString& slowoRodzaju, const QString& rok) {
  // The own-names scheme is split first, and an empty scheme counts as four "Brak" levels.
  RozbijSciezke(u.FTPFolderW.isEmpty() ? BrakSchematu : u.FTPFolderW, NazwyWlasneFTP);
  RozbijSciezke(u.FTPFolder.isEmpty() ? BrakSchematu : u.FTPFolder, PoziomyFolderuFTP);
  KodujPoziomyFolderu(PoziomyFolderuFTP, KodyPoziomowFTP);
  // Example: root "/exp", scheme "/Kod jednostki/Typ uchwaly/Brak/Własny", own names
  // "/Brak/Brak/Brak/Arch", unit "A B" and kind "Uchwala" give "/exp/A_B/Uchwala/Arch".
  QString wynik = u.FTPFolderRoot;
  for (size_t i = 0; i < 4; ++i) {
    switch (KodyPoziomowFTP[i]) {
      // Only the unit code passes through NazwaPliku; the kind word and the year are used as
      // given.
      case KodJednostki: wynik += QLatin1Char('/') + NazwaPliku(kodJednostki, 256); break;
      case TypUchwaly: wynik += QLatin1Char('/') + slowoRodzaju; break;
      case RokBudzetowy: wynik += QLatin1Char('/') + rok; break;
      case Wlasny:
        // An own level adds the name at the same position in FTPFolderW. It is skipped when that
        // name is empty or "Brak".
        if (!NazwyWlasneFTP[i].isEmpty() && NazwyWlasneFTP[i] != QLatin1String("Brak")) wynik += QLatin1Char('/') + NazwyWlasneFTP[i];
        break;
      default: break;
    }
  }
  return wynik;
}

bool ProgramFTPDostepny(const QString& program) {
  // A blank path is refused before QFileInfo is consulted.
  if (program.trimmed().isEmpty()) return false;
  const QFileInfo fi(program);
  // Directories and files that cannot be executed give false.
  return fi.isFile() && fi.isExecutable();
}

QString PlikListyFTP() {
  // DataPath takes precedence, and MainPath is used only when DataPath is empty.
  const QString folder = !Sesja().DataPath.isEmpty() ? Sesja().DataPath : Sesja().MainPath;
  return QDir(folder).filePath(QStringLiteral("Eksport.log"));
}

void ZapiszListeFTP(const QString& plikListy, const std::vector<std::pair<QString, QString>>& linie) {
  QByteArray tresc;
  for (const auto& [zdalny, lokalny] : linie) {
    // Every line is checked before anything is written, so a refused line leaves the list file as
    // it was.
    if (ZawieraZnakiListy(zdalny) || ZawieraZnakiListy(lokalny))
      throw AppError(QStringLiteral("Ścieżka zawiera znaki niedozwolone w pliku listy FTP: %1|%2").arg(zdalny, lokalny));
    // Written as UTF-8 with CR LF endings. Only the local path gets native separators; the remote
    // folder stays as given.
    tresc += (zdalny + QLatin1Char('|') + QDir::toNativeSeparators(lokalny)).toUtf8() + "\r\n";
  }
  QSaveFile f(plikListy);
  if (!f.open(QIODevice::WriteOnly) || f.write(tresc) != tresc.size() || !f.commit())
    throw AppError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(plikListy, f.errorString()));
}

int WyslijFTP(const QString& program, const QString& plikListy, const std::vector<std::pair<QString, QString>>& pliki) {
  ZapiszListeFTP(plikListy, pliki);
  // The program runs in its own folder under the configured time limit, and its exit code, or -1,
  // is returned as it is.
  return UruchomICzekaj(program, {QStringLiteral("1"), plikListy}, QFileInfo(program).absolutePath());
}

QString PobierzFTP(const QString& program, const QString& plikListy, const QString& folderZdalny, const QString& folderLokalny,
                   const QString& dozwolonyFolder) {
  // The single list line names the remote folder and the local target folder.
  ZapiszListeFTP(plikListy, {{folderZdalny, folderLokalny}});
  UruchomICzekaj(program, {QStringLiteral("2"), plikListy}, QFileInfo(program).absolutePath());
  QFile f(plikListy);
  if (!f.open(QIODevice::ReadOnly)) return {};
  // After the run, the first line of the same list file is read as the fetched file's path. An
  // unreadable file or an empty line gives an empty result.
  const QString pierwsza = QString::fromUtf8(f.readLine()).trimmed();
  if (pierwsza.isEmpty()) return {};
  const QFileInfo plik(pierwsza);
  // canonicalFilePath is empty for a folder that does not exist, and that rejects every file.
  const QString folder = QFileInfo(dozwolonyFolder).canonicalFilePath();
  if (folder.isEmpty() || !plik.isFile()) return {};
  const QString sciezka = plik.canonicalFilePath();
  // Both paths are canonical, so ".." and links are resolved before the test. The added "/" keeps
  // a sibling such as "/data/inbox/f" out of an allowed "/data/in".
  if (!sciezka.startsWith(folder + QLatin1Char('/'))) return {};
  return sciezka;
}

void DodajMapowanieZadania(db::Connection& c, db::Dataset& plikZadanie, int wlasneIdZadania, int wlasnyIdZhist, int idZrodla) {
  try {
    // KOD_0 holds the first four characters of the session login, and DATA_ZMIANY holds today's
    // date. The file task's own IDs go into ID_ZEWN and ID_ZHIST_Z.
    c.execute(QStringLiteral("insert into KX_MAPOWANIE (ID_MAP, ID_ZRODLA, ID_ZEWN, ID_ZHIST_Z, ID_WLASNY, ID_ZHIST_W, KOD_0, "
                             "DATA_ZMIANY, UWAGI) values (0, :ID_ZRODLA, :ID_ZEWN, :ID_ZHIST_Z, :ID_WLASNY, :ID_ZHIST_W, :KOD_0, "
                             ":DATA_ZMIANY, null)"),
              {{QStringLiteral("ID_ZRODLA"), idZrodla},
               {QStringLiteral("ID_ZEWN"), Pole(plikZadanie, QStringLiteral("ID_ZADANIA"))},
               {QStringLiteral("ID_ZHIST_Z"), Pole(plikZadanie, QStringLiteral("ID_ZHIST"))},
               {QStringLiteral("ID_WLASNY"), wlasneIdZadania},
               {QStringLiteral("ID_ZHIST_W"), wlasnyIdZhist},
               {QStringLiteral("KOD_0"), Sesja().UserLogin.left(4)},
               {QStringLiteral("DATA_ZMIANY"), QDate::currentDate()}});
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("{uImport-DodajMapowanieZadania}"));
  }
}

int DodajZadanie(db::Connection& c, db::Dataset& plikZadanie, db::Dataset* typyWPF, int idJb, db::Dataset* programy) {
  try {
    // The new ID comes from the GEN_KX generator, and 0 is refused before anything is inserted.
    const qint64 nowe = c.generatorValue(QStringLiteral("GEN_KX"));
    if (nowe == 0) throw AppError(QStringLiteral("Nowe ID_ZADANIA pobierane niewspółbieżnie"));
    QVariantMap p = WartosciZadania(c, plikZadanie, typyWPF, programy, idJb);
    p.insert(QStringLiteral("ID_ZADANIA"), nowe);
    p.insert(QStringLiteral("ZAD_PARENT"), 0);
    // DataPliku treats dates not after its lower bound as empty, so those dates also receive the
    // defaults below.
    QVariant od = DataPliku(Pole(plikZadanie, QStringLiteral("DATAH_OD")));
    QVariant doo = DataPliku(Pole(plikZadanie, QStringLiteral("DATAH_DO")));
    // A missing start defaults to 1 January of the current year, and a missing end to a fixed far
    // end date.
    p.insert(QStringLiteral("DATAH_OD"), od.isNull() ? QVariant(QDate(QDate::currentDate().year(), 1, 1)) : od);
    p.insert(QStringLiteral("DATAH_DO"), doo.isNull() ? QVariant(QDate(2080, 12, 31)) : doo);
    c.execute(WstawZadanie, p);
    return int(nowe);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("{uImport-DodajZadanie}"));
  }
}

int DodajWersjeZadania(db::Connection& c, db::Dataset& plikZadanie, int wlasneIdZadania, db::Dataset* typyWPF,
                       db::Dataset* programy, int idJb) {
  try {
    QVariantMap p = WartosciZadania(c, plikZadanie, typyWPF, programy, idJb);
    p.insert(QStringLiteral("ID_ZADANIA"), wlasneIdZadania);
    // A version gets a null ZAD_PARENT and keeps the file's history dates as they are, nulls
    // included, without the defaults that DodajZadanie applies.
    p.insert(QStringLiteral("ZAD_PARENT"), QVariant());
    const QVariant od = DataLubPusta(Pole(plikZadanie, QStringLiteral("DATAH_OD")));
    p.insert(QStringLiteral("DATAH_OD"), od);
    p.insert(QStringLiteral("DATAH_DO"), DataLubPusta(Pole(plikZadanie, QStringLiteral("DATAH_DO"))));
    c.execute(WstawZadanie, p);
    // Older versions are ended only when ID_UCHWALY is null or not negative.
    const QVariant uchwala = Pole(plikZadanie, QStringLiteral("ID_UCHWALY"));
    // Without a start there is no day to end the older versions on; they stay as they are.
    if ((uchwala.isNull() || uchwala.toLongLong() >= 0) && !od.isNull()) {
      const QVariantMap q = {{QStringLiteral("ID"), wlasneIdZadania},
                             {QStringLiteral("ZH"), p.value(QStringLiteral("ID_ZHIST"))},
                             {QStringLiteral("D"), od.toDate().addDays(-1)}};
      // The directly preceding version, whose ID_ZHIST is one lower, gets D as its end whatever
      // its end was, even an earlier one.
      c.execute(QStringLiteral("update KX_ZADANIA set DATAH_DO = :D where ID_ZADANIA = :ID and ID_ZHIST = :ZH - 1"), q);
      // Older versions are only shortened here: those ending after D are cut to D, and earlier
      // ends stay. Example: for a new version 5 starting on day X, version 4 ends on X-1, while
      // version 2, which ended before X-1, keeps its end.
      c.execute(QStringLiteral("update KX_ZADANIA set DATAH_DO = :D where ID_ZADANIA = :ID and ID_ZHIST < :ZH and DATAH_DO > :D"), q);
    }
    return wlasneIdZadania;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("{uImport-DodajWersjeZadania}"));
  }
}

}  // namespace uImport
