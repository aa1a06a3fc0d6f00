/*
 * Finds and opens help pages. A window carries its help topic as a dynamic Qt property, and a
 * topic maps to an HTML file in help/WebContent beside the executable. That file is opened with
 * the desktop's default handler.
 */
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "zaangazowanie/shell/DlgBox.h"

namespace Help {

namespace {
const char* const kSlowoPomocy = "slowoPomocy";
}

void UstawSlowoPomocy(QWidget* okno, const QString& slowo) {
  // A null window is ignored; the topic then has to be given explicitly to PlikPomocy.
  if (okno) okno->setProperty(kSlowoPomocy, slowo);
}

QString SlowoPomocy(const QWidget* okno) { return okno ? okno->property(kSlowoPomocy).toString() : QString(); }

// The topic is the explicit keyword, else the window's property, else "index"; an empty result
// means the topic was rejected.
QString PlikPomocy(const QWidget* okno, const QString& slowoKluczowe) {
  QString slowo = slowoKluczowe;
  if (slowo.isEmpty()) slowo = SlowoPomocy(okno);
  if (slowo.isEmpty()) slowo = QStringLiteral("index");
  // a topic is a file of the help folder, never a path out of it
  if (slowo.contains(u'/') || slowo.contains(u'\\') || slowo.contains(u':') || slowo.startsWith(u'.'))
    return {};
  // Example: topic "FmPomoc" gives <application folder>/help/WebContent/FmPomoc.html; the file's
  // existence is not checked here.
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/WebContent/") + slowo +
                                                                QStringLiteral(".html"));
}

void PokazPomoc(QWidget* okno, const QString& slowoKluczowe) {
  const QString plik = PlikPomocy(okno, slowoKluczowe);
  if (!plik.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(plik));  // the viewer's failure is silent
}

}  // namespace Help
