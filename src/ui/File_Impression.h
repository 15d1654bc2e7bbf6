#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A print queue of the system (CUPS), spoken to directly: what it is, a document sent to it,
// and how that job fares in its first seconds. Qt's printer sends its pages and forgets them:
// a queue that refused the job or held it left the cashier believing the ticket printed.

struct Etat_File_Impression {
    bool trouvee = false;
    bool accepte = true; // false: the queue refuses new jobs
    bool arretee = false;
    QStringList raisons;  // printer-state-reasons, as CUPS names them
    QString message;      // the system's own words (English): for the log only
    QString uri_appareil; // device-uri
    QString pilote;       // printer-make-and-model
};

Etat_File_Impression Lire_Etat_File(const QString& file);

// A queue that writes PDF files rather than paper, known by its device (Debian's PDF printer
// is a "cups-pdf:" device), never by a word of its model's name: many real printers' drivers
// are called "… PDF".
bool Est_Ecrivain_PDF(const Etat_File_Impression& etat);
// A queue without a driver: it hands the printer the bytes it is given.
bool Est_File_Brute(const Etat_File_Impression& etat);

// Why a queue cannot print now, in French, from its state; empty when nothing stops it.
QString Empechement_File(const Etat_File_Impression& etat);

using Options_Travail = QList<QPair<QByteArray, QByteArray>>;

// Sends a document to the queue (a PDF, or raw bytes the printer reads as they are), then
// watches the job for at most attente_ms: it returns once the job printed, is printing or
// waits its turn. It raises Erreur_Impression, in French with the queue's name and the
// reason, when the queue refused the job, or when at the end of the wait the job is held
// or the queue stopped; such a job is withdrawn, so that printing again gives one copy.
void Envoyer_A_La_File(const QString& file, const QString& titre, const QByteArray& donnees, bool brut,
                       const Options_Travail& options = {}, int attente_ms = 3000);
