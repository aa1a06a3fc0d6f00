#pragma once
#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Records the files handed to the system's viewer while it lives, instead of opening them.
class OtwartePliki : public QObject {
  Q_OBJECT
 public:
  OtwartePliki() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "otworz"); }
  ~OtwartePliki() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QStringList pliki;

 public slots:
  void otworz(const QUrl& url) { pliki << url.toLocalFile(); }
};
