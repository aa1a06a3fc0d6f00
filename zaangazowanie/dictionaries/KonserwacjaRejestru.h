#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Two maintenance routines of the options window: they drive the chart of accounts and the
// bookings of the documents.
namespace Rejestr {

// Moves the 2010 and 2011 commitments of the paragraphs whose fourth digit is listed in the
// setting Za4Par from the off-balance accounts 998 and 999 to 983 and 984: generates the analytic
// accounts of the decree lines under 983/984, then books each amount anew on its 983/984 account
// and sets the old booking to 0, one document per transaction. Without a list it warns "Nie
// wybrano paragrafów do przepisania" and changes nothing.
void PrzepiszZaangazowanieUE(db::Connection& polaczenie);

// The digits of a list of fourth digits ("1, 3"), each once in the order given; empty when the
// text holds anything but digits, commas and blanks.
QStringList CyfryParagrafowUE(const QString& lista, bool* poprawna = nullptr);

// The highest leading number of the mail-book numbers of the documents dated in the year (of all
// documents for a year of 0 or less), as text; "0" when there is none.
QString NajwyzszyNumerKsiazki(db::Connection& polaczenie, int rok);

}  // namespace Rejestr
