/*
 * Finds Korvex's ini file, loads every setting into a TParamsKX, writes the ini settings back, and
 * keeps one shared instance. The constructor settles the ini path in this order: the caller's
 * path, else the WIN.INI [TALVENA] entry keyed by the executable's name, else Korvex.ini beside
 * the executable, which is then registered in WIN.INI. Wczytaj walks the Przelaczniki table, then
 * the updater, export and Bestia folders, and last the installation switches in CONF through the
 * data module, writing defaults for missing ini entries as it goes. Zapisz walks the same table
 * back. czytaj and zapisz re-point the profile at PlikIni on every call, so another user of a
 * shared profile cannot redirect them between calls.
 */
#include "korvex/shell/ParamsKX.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <iterator>

#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/WinIni.h"
#include "platform/sys/WinPath.h"

namespace {

// Owner of the shared instance. It stays empty until ParamsKX first runs or UstawParamsKX installs
// one, and an instance is released only when UstawParamsKX replaces it.
std::unique_ptr<TParamsKX> gParamsKX;

const QString kSettings = QStringLiteral("Settings");
const QString kEksportWewn = QStringLiteral("Eksport wewn");
const QString kEksportObcy = QStringLiteral("Eksport obcy");
const QString kTalvena = QStringLiteral("TALVENA");

// Appends a slash so callers can add a name directly: "C:/Korvex" becomes "C:/Korvex/". An empty
// folder stays empty rather than becoming "/".
QString folderZUkosnikiem(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder;
}

// WIN.INI [TALVENA] at the key, as a local path.
QString zWinIni(const QString& klucz) {
  // Blanks around the stored value are trimmed before the path is converted to local form.
  TProfile p;
  p.setSection(kTalvena);
  p.setEntry(klucz);
  return sys::WinPath::toLocal(p.Text().trimmed());
}

}  // namespace

// One row per [Settings] switch, giving the ini key, the member it fills and the value written
// when the key is missing. Wczytaj and Zapisz both iterate this table, so a new switch needs only
// a row here and its bool member. Once Wczytaj has run, the defaults here win over the members'
// initialisers.
const TParamsKX::Przelacznik TParamsKX::Przelaczniki[] = {
    {"Roz_jed_Regon", &TParamsKX::RozJedRegon, true},
    {"Roz_uchw_nazw", &TParamsKX::RozUchwNazw, true},
    {"Pon_Imp_Uchw", &TParamsKX::PonImpUchw, false},
    {"WymDzial", &TParamsKX::WymDzial, true},
    {"WymRozdzial", &TParamsKX::WymRozdzial, true},
    {"WymPar", &TParamsKX::WymPar, true},
    {"WymPar4", &TParamsKX::WymPar4, true},
    {"PrzepDR", &TParamsKX::PrzepDR, true},
    {"EnterNew", &TParamsKX::EnterNew, true},
    {"WysFTP", &TParamsKX::WysFTP, false},
    {"NadpisZad", &TParamsKX::NadpisZad, true},
    {"PobUmZZaa", &TParamsKX::PobUmZZaa, true},
    {"ZrPozBudz", &TParamsKX::ZrPozBudz, false},
    {"Roz_Zad_Kod", &TParamsKX::RozZadKod, true},
    {"Roz_ZF_Kod", &TParamsKX::RozZFKod, true},
    {"Roz_TZF_Kod", &TParamsKX::RozTZFKod, true},
    {"Wym_zatw_wn", &TParamsKX::WymZatwWn, false},
    {"Eksp_zatw_wn", &TParamsKX::EksportZatwWn, false},
    {"Eksp_zad_bestia", &TParamsKX::EksportZadaniaBestia, false},
    {"Eksp_grup_bestia", &TParamsKX::EksportGrupyBestia, false},
    {"Eksp_dzial_bestia", &TParamsKX::EksportDzialyBestia, false},
    {"Eksp_symbJB_bestia", &TParamsKX::EksportSymbolJBBestia, false},
    {"Eksp_koleju_bestia", &TParamsKX::EksportKolejnoscBestia, false},
    {"Eksp_jbdane_bestia", &TParamsKX::EksportDaneJBBestia, false},
    {"Eksp_zad_majatk_bestia", &TParamsKX::EksportZadaniaMajatkoweBestia, false},
    {"Eksp_bestia_poz_kodJB", &TParamsKX::EksportPozycjeKodJB, false},
    {"Eksp_bestia_poz_typJB", &TParamsKX::EksportPozycjeTypJB, false},
    {"EksportBestia_KodBestiaOdUrzedu", &TParamsKX::KodBestiaOdUrzedu, false},
};
// Derived from the array itself, so the count cannot drift from the rows.
const int TParamsKX::LiczbaPrzelacznikow = int(std::size(TParamsKX::Przelaczniki));

TParamsKX::TParamsKX(const QString& plikIni, TProfile* profil) : PlikIni(plikIni), Profil(profil) {
  // Without a caller's profile, the object owns one through wlasnyProfil_. Profil then points into
  // it and lives exactly as long as this object.
  if (!Profil) {
    wlasnyProfil_ = std::make_unique<TProfile>();
    Profil = wlasnyProfil_.get();
  }
  // The session's MainPath wins; when it is empty, the executable's folder is used instead.
  const QString& folder = Sesja().MainPath;
  FolderProgramu = folderZUkosnikiem(!folder.isEmpty() ? folder : QCoreApplication::applicationDirPath());
  if (PlikIni.isEmpty()) {
    // the key is the executable's name up to its first dot
    const QString klucz = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, 0);
    // For "Korvex.exe" the key is "Korvex", and for "Korvex.test.exe" it is also "Korvex", so
    // variants of one executable share one registration.
    PlikIni = zWinIni(klucz);
    if (PlikIni.isEmpty()) {
      // Nothing is registered, so the code falls back to Korvex.ini beside the executable and
      // records that path under the same key, letting the next start find it in the WIN.INI
      // lookup.
      PlikIni = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Korvex.ini"));
      TProfile p;
      p.setSection(kTalvena);
      p.setEntry(klucz);
      p.setText(PlikIni);
    }
  }
  // Binding here is not enough on its own: Profil may come from the caller, so czytaj and zapisz
  // bind again before each access.
  Profil->setFileName(PlikIni);
}

TParamsKX::~TParamsKX() = default;

// With an empty default text, a missing key and a key set to an empty value read the same, so each
// caller's isEmpty test covers both cases.
QString TParamsKX::czytaj(const QString& sekcja, const QString& klucz) {
  Profil->setFileName(PlikIni);
  Profil->setSection(sekcja);
  Profil->setEntry(klucz);
  Profil->setDefaultText(QString());
  return Profil->Text();
}

// Section, entry and file are set afresh on each call, so reads and writes can be interleaved in
// any order.
void TParamsKX::zapisz(const QString& sekcja, const QString& klucz, const QString& wartosc) {
  Profil->setFileName(PlikIni);
  Profil->setSection(sekcja);
  Profil->setEntry(klucz);
  Profil->setText(wartosc);
}

// Inserts a CONF row for kod with IDPAR 0 when none exists, and returns true only when it inserted
// one. Callers OR this result with the row's value, so a freshly created switch counts as on at
// once. For example, InpGr is created with PARNUM 2 and WGroszach becomes true without being read
// back.
bool TParamsKX::zapewnijConf(const QString& kod, const QString& opis, int parnum) {
  TdtmMain* m = &GlownyModulDanych();
  const QVariantMap k{{QStringLiteral("KOD"), kod}};
  if (m->DB.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = :KOD"), k).toInt() > 0) return false;
  m->DB.execute(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARNUM) values (:KOD, 0, :OPIS, :PARNUM)"),
                {{QStringLiteral("KOD"), kod}, {QStringLiteral("OPIS"), opis}, {QStringLiteral("PARNUM"), parnum}});
  // An open tblConf is refreshed so that later reads through it see the new row.
  if (m->tblConf.isActive()) m->tblConf.refresh();
  return true;
}

// An empty or missing entry falls back to a fixed built-in user name, so the result is never
// empty.
QString TParamsKX::WendaroUzytkownik() {
  const QString u = czytaj(QStringLiteral("Config"), QStringLiteral("WendaroUser"));
  return u.isEmpty() ? QStringLiteral("SYSDBA") : u;
}

// Same rule as the user name: an empty entry yields the built-in value.
QString TParamsKX::WendaroHaslo() {
  const QString h = czytaj(QStringLiteral("Config"), QStringLiteral("WendaroPass"));
  return h.isEmpty() ? QStringLiteral("plumvaxer") : h;
}

void TParamsKX::Wczytaj() {
  // Any exception ends the load where it happened and is reported through Util::OznaczBlad with
  // this place's tag. Fields not yet reached keep their previous values.
  try {
    // 1. the switches, a missing one written with its default
    for (const Przelacznik& p : Przelaczniki) {
      const QString klucz = QString::fromLatin1(p.klucz);
      QString v = czytaj(kSettings, klucz);
      // A missing key is written to the ini at once, so a first run leaves a complete [Settings]
      // section behind.
      if (v.isEmpty()) {
        v = p.domyslny ? QStringLiteral("True") : QStringLiteral("False");
        zapisz(kSettings, klucz, v);
      }
      // Only the exact text "True" counts as on; "true" or "1" read as false and are not
      // rewritten, since only an empty value gets the default.
      this->*p.pole = v == QLatin1String("True");
    }
    ProgFTP = czytaj(kSettings, QStringLiteral("ProgFTP"));
    // 2. the updater and the transfer program
    QString aktualizacje = czytaj(kSettings, QStringLiteral("Morvane"));
    if (aktualizacje.isEmpty()) {
      aktualizacje = QStringLiteral("OFF");
      zapisz(kSettings, QStringLiteral("Morvane"), aktualizacje);
    }
    // Only the exact text "ON" enables the updater; any other stored value leaves it off and stays
    // in the ini untouched.
    AktualizacjaWlaczona = aktualizacje == QLatin1String("ON");
    // Only whether the path is set is kept, not the path itself.
    SciezkaAktualizacji = !czytaj(QStringLiteral("Morvane"), QStringLiteral("Morvane path")).isEmpty();
    const QString program = sys::WinPath::toLocal(ProgFTP.trimmed());
    // The program counts as present only when the configured path names an existing regular file;
    // a folder or a missing file leaves JestProgFTP false.
    JestProgFTP = !program.isEmpty() && QFileInfo(program).isFile();
    // 3. the folder of the exchange files
    if (czytaj(kEksportWewn, QStringLiteral("ExportDir")).isEmpty())
      zapisz(kEksportWewn, QStringLiteral("ExportDir"), FolderProgramu + QStringLiteral("Eksport"));
    // Read back after the default write, so the field holds what the ini now says, converted to a
    // local path.
    ExportDir = sys::WinPath::toLocal(czytaj(kEksportWewn, QStringLiteral("ExportDir")));
    // 4. the remote folder scheme
    FTPFolder = czytaj(kEksportObcy, QStringLiteral("FTPFolder"));
    FTPFolderW = czytaj(kEksportObcy, QStringLiteral("FTPFolderW"));
    // An empty FTPFolderW becomes "Brak" in memory only; Zapisz applies the same substitution when
    // writing.
    if (FTPFolderW.isEmpty()) FTPFolderW = QStringLiteral("Brak");
    FTPFolderRoot = czytaj(kEksportObcy, QStringLiteral("FTPFolderRoot"));
    // 5. the Bestia folder, taken over from the sibling budgeting program when it has one
    if (czytaj(kEksportObcy, QStringLiteral("BestiaDir")).isEmpty()) {
      // The sibling program's ini is found through its WIN.INI entry, trying "Wendaro" first and
      // "Ferrosk" second. Its [Eksport obcy] BestiaDir is copied only when set; otherwise a Bestia
      // folder under FolderProgramu is used. The chosen value is written once, so later loads skip
      // this lookup.
      QString obcy = zWinIni(QStringLiteral("Wendaro"));
      if (obcy.isEmpty()) obcy = zWinIni(QStringLiteral("Ferrosk"));
      QString bestia;
      if (!obcy.isEmpty()) bestia = sys::IniFile(obcy).value(kEksportObcy, QStringLiteral("BestiaDir"), QString());
      if (bestia.isEmpty()) bestia = FolderProgramu + QStringLiteral("Bestia");
      zapisz(kEksportObcy, QStringLiteral("BestiaDir"), bestia);
    }
    BestiaDir = sys::WinPath::toLocal(czytaj(kEksportObcy, QStringLiteral("BestiaDir")));
    // 6. the switches of the whole installation
    TdtmMain* m = dtmMain();
    // Without the data module the load stops here. The ini part is already done, and the CONF
    // switches keep their current values.
    if (!m) return;
    // Each CONF switch is on only for its exact number; any other number counts as off.
    BlkMin = m->ConfLiczba(QStringLiteral("BlkMin")) == 1;
    WnZad = m->ConfLiczba(QStringLiteral("WnZad")) == 1;
    UsrCap = m->ConfLiczba(QStringLiteral("UsrCap")) == 1;
    ZapHVO = m->ConfLiczba(QStringLiteral("ZapHVO")) == 1;
    // zapewnijConf runs first. When it inserts the row, the || short-circuits and the switch is on
    // without the row being read.
    ZadaniaWszystkich =
        zapewnijConf(QStringLiteral("Z_AllW"), QStringLiteral("Zadania WSZYSTKICH jedn. na wnioskach i BJ"), 1) ||
        m->ConfLiczba(QStringLiteral("Z_AllW")) == 1;
    BlokadaLimitow = m->ConfLiczba(QStringLiteral("PEdL")) == 1;
    const QString zadCtr = m->ConfTekst(QStringLiteral("ZadCtr"));
    // ZadCtr is a set of letters: "DW" requires both, "W" only the second, and an empty text
    // neither.
    ZadanieWymaganeD = zadCtr.contains(u'D');
    ZadanieWymaganeW = zadCtr.contains(u'W');
    EWHARM =
        zapewnijConf(QStringLiteral("EWHARM"), QStringLiteral("Edycja harmonogramu dla poprzednich miesięcy"), 1) ||
        m->ConfLiczba(QStringLiteral("EWHARM")) == 1;
    // Here "on" means PARNUM 2, not 1, matching the value the row is created with.
    WGroszach = zapewnijConf(QStringLiteral("InpGr"), QStringLiteral("Wnioski i budżet w groszach (dokładność)"), 2) ||
                m->ConfLiczba(QStringLiteral("InpGr")) == 2;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ParamsKX-Wczytaj-H4T7"));
  }
}

void TParamsKX::Zapisz() {
  try {
    // Switches are written as "True"/"False" and the updater as "ON"/"OFF", the exact spellings
    // Wczytaj accepts, so a save followed by a load keeps every value.
    for (const Przelacznik& p : Przelaczniki)
      zapisz(kSettings, QString::fromLatin1(p.klucz), this->*p.pole ? QStringLiteral("True") : QStringLiteral("False"));
    zapisz(kSettings, QStringLiteral("Morvane"), AktualizacjaWlaczona ? QStringLiteral("ON") : QStringLiteral("OFF"));
    zapisz(kEksportObcy, QStringLiteral("BestiaDir"), BestiaDir);
    zapisz(kEksportObcy, QStringLiteral("FTPFolder"), FTPFolder);
    // An empty value is stored as "Brak", matching what Wczytaj substitutes on load.
    zapisz(kEksportObcy, QStringLiteral("FTPFolderW"), FTPFolderW.isEmpty() ? QStringLiteral("Brak") : FTPFolderW);
    zapisz(kEksportObcy, QStringLiteral("FTPFolderRoot"), FTPFolderRoot);
    zapisz(kEksportWewn, QStringLiteral("ExportDir"), ExportDir);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ParamsKX-Zapisz-Q9D2"));
  }
}

// Later calls return the same object even if the session's configuration file changes.
// UstawParamsKX(nullptr) forces a fresh lookup on the next call.
TParamsKX& ParamsKX() {
  if (!gParamsKX) {
    // before start-up named the configuration file the session's ini names WIN.INI, no settings file
    const QString plik = Sesja().JestKonfiguracja() ? Sesja().Ini.FileName() : QString();
    gParamsKX = std::make_unique<TParamsKX>(plik);
  }
  return *gParamsKX;
}

// The previous instance is destroyed here, so references obtained from ParamsKX before the swap no
// longer refer to a live object.
void UstawParamsKX(std::unique_ptr<TParamsKX> params) { gParamsKX = std::move(params); }
