#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Dataset;
}  // namespace db

// What every exporter and importer needs besides the exchange file: safe file names, the
// clean-up of an input file, starting an outside program, the folder scheme of the FTP server
// and the list-file handshake with the FTP transfer program, and the task inserts of imports.
namespace uImport {

// ---- names and files

// The first characters of the text (at most maks) with blanks, the characters a file name
// cannot hold and control characters made "_", and Polish letters made plain.
QString NazwaPliku(const QString& tekst, int maks = 256);

// Copies the input file to kopia with every byte 0 made a blank and every line ended by CR LF;
// the user's file is never changed. Returns 0; a file error is raised tagged.
int UsunZnakiNUL(const QString& plik, const QString& kopia);

// How long the FTP transfer program may run: [Settings] ProgFTPLimitMinut of the configuration
// file, 0 without a limit; 30 when the key is missing or no number.
inline constexpr int DomyslnyLimitProgramuFTP = 30;
int LimitProgramuFTPMinut();

// Starts the program with its arguments in the working folder and waits for its end in a window
// with "Przerwij"; the button, a signal's orderly end or the time limit (LimitProgramuFTPMinut,
// unless the caller gives one in milliseconds) stop the program. The exit code, or -1 when it
// could not be started or did not end normally; the time limit is told to the user.
inline constexpr int LimitZUstawien = -2;
int UruchomICzekaj(const QString& program, const QStringList& argumenty, const QString& folderRoboczy,
                   int limitMs = LimitZUstawien);

// ---- the remote folder of an exchange

// Level names of the folder scheme and their codes.
enum KodPoziomu : unsigned char { KodJednostki = 0, TypUchwaly = 1, RokBudzetowy = 2, Brak = 3, Wlasny = 4 };
using Cztery = std::array<QString, 4>;

// The unit's variables, filled anew by every caller.
extern Cztery PoziomyFolderuFTP;
extern std::array<unsigned char, 4> KodyPoziomowFTP;
extern Cztery NazwyWlasneFTP;

// The four names of a scheme "/a/b/c/d"; text before the first "/" and after the fourth name
// belongs to no name.
void RozbijSciezke(const QString& tekst, Cztery& nazwy);
// A name outside the table leaves its code as it was.
void KodujPoziomyFolderu(const Cztery& nazwy, std::array<unsigned char, 4>& kody);

struct UstawieniaFTP {
  QString FTPFolderRoot;
  QString FTPFolder;   // empty counts as "/Brak/Brak/Brak/Brak"
  QString FTPFolderW;  // the same
};
// Kind words of the exchanges.
inline const QString SlowoUchwala = QStringLiteral("Uchwala");

// FTPFolderRoot followed by the segments of the four levels for the unit code, the kind word
// and the budget year.
QString FolderZdalny(const UstawieniaFTP& u, const QString& kodJednostki, const QString& slowoRodzaju, const QString& rok);

// ---- the FTP transfer program

// True when the path names an existing executable file.
bool ProgramFTPDostepny(const QString& program);
// "Eksport.log" in the data folder of the session (the program's folder when none is set).
QString PlikListyFTP();
// Rewrites the list file with the lines "remote folder|local path"; a part holding CR, LF or
// "|" is refused (AppError) and nothing is written.
void ZapiszListeFTP(const QString& plikListy, const std::vector<std::pair<QString, QString>>& linie);
// Sends the files: the list file, then the program with the code "1" and the list file's path
// as its two arguments, in the program's own folder. Its exit code.
int WyslijFTP(const QString& program, const QString& plikListy, const std::vector<std::pair<QString, QString>>& pliki);
// Fetches into the local folder: the list line "remote folder|local folder", the code "2". The
// fetched file the program names in the first line of the list file, accepted only when the
// program ended with 0 and the file lies inside dozwolonyFolder; empty otherwise.
QString PobierzFTP(const QString& program, const QString& plikListy, const QString& folderZdalny, const QString& folderLokalny,
                   const QString& dozwolonyFolder);

// ---- task inserts of imports (run in the importer's transaction, commit nothing)

// A row of KX_MAPOWANIE: the file task's ID_ZADANIA/ID_ZHIST mapped to the own task version.
void DodajMapowanieZadania(db::Connection& c, db::Dataset& plikZadanie, int wlasneIdZadania, int wlasnyIdZhist, int idZrodla);
// Inserts the file task as a new own task of the unit (0: common to all units); the file's
// forecast-type and programme dictionaries translate TYP_WPF and ID_PROG by code (either may be
// absent). The new ID_ZADANIA.
int DodajZadanie(db::Connection& c, db::Dataset& plikZadanie, db::Dataset* typyWPF, int idJb, db::Dataset* programy);
// Inserts the file task as a new version of the own task and ends the older versions unless
// the file task belongs to a request (negative ID_UCHWALY). The own ID_ZADANIA.
int DodajWersjeZadania(db::Connection& c, db::Dataset& plikZadanie, int wlasneIdZadania, db::Dataset* typyWPF,
                       db::Dataset* programy, int idJb);

}  // namespace uImport
