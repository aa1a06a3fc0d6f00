/*
 * Flattens an XML file parsed by libxml2 into text lines, so tests can compare a written document
 * as a string list. zawartosc returns the file's raw bytes, or an empty array when the file cannot
 * be opened.
 */
#include "korvex/forecast/tests/DokumentBestiiPomoc.h"

#include <QFile>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace bestiatest {

namespace {

void linie(xmlNode* w, const QString& sciezka, QStringList& out) {
  for (xmlNode* n = w; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    QString nazwa = sciezka + QString::fromUtf8(reinterpret_cast<const char*>(n->name));
    for (xmlAttr* a = n->properties; a; a = a->next) {
      xmlChar* v = xmlNodeGetContent(a->children);
      nazwa += QStringLiteral("[%1=%2]").arg(QString::fromUtf8(reinterpret_cast<const char*>(a->name)),
                                             QString::fromUtf8(reinterpret_cast<const char*>(v)));
      xmlFree(v);
    }
    bool liscie = true;
    // An element is a leaf when none of its children is an element. A leaf's whole text content is
    // emitted; otherwise the walk descends with the path extended by '/'.
    for (xmlNode* d = n->children; d; d = d->next) liscie = liscie && d->type != XML_ELEMENT_NODE;
    if (liscie) {
      xmlChar* t = xmlNodeGetContent(n);
      out << nazwa + QLatin1Char('=') + QString::fromUtf8(reinterpret_cast<const char*>(t));
      xmlFree(t);
    } else {
      linie(n->children, nazwa + QLatin1Char('/'), out);
    }
  }
}

}  // namespace

QByteArray zawartosc(const QString& plik) {
  QFile f(plik);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList przeczytaj(const QString& plik) {
  // XML_PARSE_NONET stops libxml2 from fetching anything over the network while it parses.
  xmlDoc* d = xmlReadFile(plik.toLocal8Bit().constData(), nullptr, XML_PARSE_NONET);
  if (!d) return {QStringLiteral("<not XML>")};
  QStringList out;
  // The first line is the encoding from the XML declaration, or "?" when the file declares none.
  out << QString::fromUtf8(reinterpret_cast<const char*>(d->encoding ? d->encoding : BAD_CAST "?"));
  linie(xmlDocGetRootElement(d), {}, out);
  xmlFreeDoc(d);
  return out;
}

}  // namespace bestiatest
