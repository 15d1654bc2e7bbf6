#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Saves whose outcome is not known yet, kept on this till's disk so that they outlive the
// program: a till killed or switched off while its save is in doubt would otherwise forget the
// save's token, and the sale scanned again would be stored twice when the first attempt had
// committed. A doubt is written (and flushed to the disk) before its COMMIT is sent, and erased
// once the outcome is known; what is left at the next start is settled then
// (Enregistrement_En_Cours::reprendre).
//
// In the folder "Enregistrements_En_Doute" of the settings folder (the till is the machine,
// whoever is logged in): each save's doubt in the place of the run ("Place_<n>.garde", written
// over at each save), a doubt that outlives its attempt in a file of its own, "<token>.doute".
struct Doute_Garde {
    QString jeton;
    QString genre;      // what was being saved ("Vente")
    QString base;       // the server and database it was sent to (Base_Garde())
    QByteArray donnees; // what the caller needs to show the document again
};

// The server and database of this run, as a doubt records them: a doubt is only settled
// against the database its save was sent to.
QString Base_Garde();

// A file that cannot be written is logged, and the save goes on: a till whose disk fails must
// still sell, as it did before doubts were kept.
void Garder_Doute(const Doute_Garde& doute);
// The attempt failed and its outcome stays unknown: its doubt, kept by Garder_Doute, moves to a
// file of its own, so that the next save may take the run's place.
void Prolonger_Doute(const Doute_Garde& doute);
// jeton_stocke: the server holds the token, so a removal that a power cut takes back is harmless
// (the next start finds the save done) and is not synced.
void Effacer_Doute(const QString& jeton, bool jeton_stocke = false);
// The doubts of that kind sent to this run's database, oldest first.
QList<Doute_Garde> Doutes_Gardes(const QString& genre);
