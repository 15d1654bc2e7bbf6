/*
 * Sends documents to the local CUPS server over IPP and reports, in French, why a queue or a job
 * cannot print. Lire_Etat_File reads a queue's attributes into an Etat_File_Impression, and
 * Empechement_File turns them into a French cause, or an empty string when nothing blocks.
 * Envoyer_A_La_File creates a job and streams the data to it. It then polls the job until it ends,
 * is held or the wait runs out. Any failure becomes a thrown Erreur_Impression, and a job that was
 * created but did not print is cancelled first.
 */
#include "File_Impression.h"

#include "Impression.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <cups/cups.h>
#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Deleter for CUPS responses, so every return path frees them.
struct Liberer_Ipp {
    void operator()(ipp_t* r) const { ippDelete(r); }
};
using Ipp = std::unique_ptr<ipp_t, Liberer_Ipp>;

QByteArray uri_file(const QString& file) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", file.toUtf8().constData());
    return uri;
}

// First value of the attribute as text, of any tag; an empty string when the response lacks it.
QString texte(ipp_t* reponse, const char* nom) {
    ipp_attribute_t* a = ippFindAttribute(reponse, nom, IPP_TAG_ZERO);
    return a ? QString::fromUtf8(ippGetString(a, 0, nullptr)) : QString();
}

// Every value of a multi-valued attribute; an empty list when it is absent.
QStringList textes(ipp_t* reponse, const char* nom) {
    QStringList r;
    if (ipp_attribute_t* a = ippFindAttribute(reponse, nom, IPP_TAG_ZERO))
        for (int i = 0; i < ippGetCount(a); ++i)
            r << QString::fromUtf8(ippGetString(a, i, nullptr));
    return r;
}

// printer-state and job-state come as enums, other counts as integers, so both tags are tried
// before falling back to defaut.
int entier(ipp_t* reponse, const char* nom, int defaut) {
    ipp_attribute_t* a = ippFindAttribute(reponse, nom, IPP_TAG_ENUM);
    if (!a)
        a = ippFindAttribute(reponse, nom, IPP_TAG_INTEGER);
    return a ? ippGetInteger(a, 0) : defaut;
}

// The printer's troubles in the cashier's words. CUPS's own text stays in the log: it is
// English, and names nothing the cashier can act on.
QString raison_en_francais(const QString& raison) {
    // Strips the severity suffix so that "media-empty-error" and "media-empty-warning" both match
    // "media-empty". An unknown reason yields an empty string, which the caller drops.
    QString r = raison;
    for (const char* fin : {"-error", "-warning", "-report"})
        if (r.endsWith(QLatin1String(fin)))
            r.chop(qsizetype(qstrlen(fin)));
    static const std::pair<const char*, const char*> connues[] = {
        {"paused", "elle est arrêtée"},
        {"media-empty", "il n'y a plus de papier"},
        {"media-needed", "il n'y a plus de papier"},
        {"media-jam", "le papier est coincé"},
        {"cover-open", "son capot est ouvert"},
        {"door-open", "son capot est ouvert"},
        {"offline", "l'imprimante ne répond pas (éteinte ou débranchée ?)"},
        {"connecting-to-device", "l'imprimante ne répond pas (éteinte ou débranchée ?)"},
        {"timed-out", "l'imprimante ne répond pas (éteinte ou débranchée ?)"},
        {"shutdown", "l'imprimante est éteinte"},
        {"cups-missing-filter", "son pilote est incomplet sur ce poste"},
        {"cups-insecure-filter", "son pilote est incomplet sur ce poste"},
        {"toner-empty", "l'encre ou le toner est épuisé"},
        {"marker-supply-empty", "l'encre ou le toner est épuisé"},
    };
    // Exact match only. Several keys share one phrase, so a jam and an empty tray stay distinct,
    // while "offline" and "timed-out" read the same.
    for (const auto& [cle, francais] : connues)
        if (r == QLatin1String(cle))
            return QString::fromUtf8(francais);
    return {};
}

// A reason that keeps a job from printing (a "-report" is only news, "none" is none).
bool raison_bloquante(const QString& raison) {
    // Bare keywords and "-error" ones block; "none", "-report" and "-warning" do not, so
    // "media-low-warning" never stops a job.
    return !raison.isEmpty() && raison != QLatin1String("none") && !raison.endsWith(QLatin1String("-report")) &&
           !raison.endsWith(QLatin1String("-warning"));
}

QString refus_en_francais(ipp_status_t statut) {
    switch (statut) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("la file refuse les travaux (elle a été mise hors service)");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("cette file n'existe plus sur ce poste");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        return QStringLiteral("ce compte n'a pas le droit d'y imprimer");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_DEVICE:
        return QStringLiteral("le service d'impression ne répond pas");
    default:
        return QStringLiteral("le service d'impression a refusé le document");
    }
}

// For example: « Ticket 12 » n'a pas été imprimé sur « Caisse » : le papier est coincé.
Erreur_Impression echec(const QString& titre, const QString& file, const QString& raison) {
    return Erreur_Impression(QStringLiteral("« %1 » n'a pas été imprimé sur « %2 » : %3.").arg(titre, file, raison));
}

// etat stays 0 when the request fails; that is below every IPP job state, so the polling loop
// keeps waiting rather than ending.
struct Etat_Travail {
    int etat = 0;
    QStringList raisons;
};

// The printer's state message is appended to the reasons only for the log. It never matches a key
// in raison_en_francais.
Etat_Travail lire_travail(const QString& file, int travail) {
    ipp_t* requete = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_file(file).constData());
    ippAddInteger(requete, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", travail);
    static const char* const attributs[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(requete, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, attributs);
    const Ipp reponse(cupsDoRequest(CUPS_HTTP_DEFAULT, requete, "/"));
    Etat_Travail e;
    if (reponse) {
        e.etat = entier(reponse.get(), "job-state", 0);
        e.raisons = textes(reponse.get(), "job-state-reasons");
        const QString message = texte(reponse.get(), "job-printer-state-message");
        if (!message.isEmpty())
            e.raisons << message;
    }
    return e;
}
} // namespace

// A missing response or an error status leaves trouvee false. A missing printer-state counts as
// idle, not stopped, and a missing printer-is-accepting-jobs counts as accepting.
Etat_File_Impression Lire_Etat_File(const QString& file) {
    ipp_t* requete = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_file(file).constData());
    static const char* const attributs[] = {"printer-state",      "printer-state-reasons",  "printer-state-message",
                                            "device-uri",         "printer-make-and-model", "printer-is-accepting-jobs"};
    ippAddStrings(requete, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 6, nullptr, attributs);
    const Ipp reponse(cupsDoRequest(CUPS_HTTP_DEFAULT, requete, "/"));
    Etat_File_Impression e;
    if (!reponse || ippGetStatusCode(reponse.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return e;
    e.trouvee = true;
    e.arretee = entier(reponse.get(), "printer-state", IPP_PSTATE_IDLE) == IPP_PSTATE_STOPPED;
    ipp_attribute_t* accepte = ippFindAttribute(reponse.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    e.accepte = !accepte || ippGetBoolean(accepte, 0);
    e.raisons = textes(reponse.get(), "printer-state-reasons");
    e.message = texte(reponse.get(), "printer-state-message");
    e.uri_appareil = texte(reponse.get(), "device-uri");
    e.pilote = texte(reponse.get(), "printer-make-and-model");
    return e;
}

// Queues whose backend is cups-pdf, which write files rather than paper.
bool Est_Ecrivain_PDF(const Etat_File_Impression& etat) {
    return etat.uri_appareil.startsWith(QLatin1String("cups-pdf:"), Qt::CaseInsensitive);
}

bool Est_File_Brute(const Etat_File_Impression& etat) {
    // What CUPS itself names the queues it gives no driver.
    return etat.pilote == QLatin1String("Local Raw Printer");
}

// Checks run in order: the queue is missing, then it refuses jobs, then its blocking reasons.
// Translations are deduplicated, so {"media-empty-error", "media-needed-error"} gives "il n'y a
// plus de papier" once. A stopped queue with no known reason still gets "elle est arrêtée".
QString Empechement_File(const Etat_File_Impression& etat) {
    if (!etat.trouvee)
        return QStringLiteral("cette file n'existe pas sur ce poste, ou le service d'impression ne répond pas");
    if (!etat.accepte)
        return refus_en_francais(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
    QStringList causes;
    for (const QString& r : etat.raisons) {
        if (!raison_bloquante(r))
            continue;
        const QString f = raison_en_francais(r);
        if (!f.isEmpty() && !causes.contains(f))
            causes << f;
    }
    if (causes.isEmpty() && etat.arretee)
        causes << QStringLiteral("elle est arrêtée");
    return causes.join(QStringLiteral(", "));
}

void Envoyer_A_La_File(const QString& file, const QString& titre, const QByteArray& donnees, bool brut,
                       const Options_Travail& options, int attente_ms) {
    const QByteArray nom = file.toUtf8();
    cups_option_t* o = nullptr;
    int n = 0;
    // Options go into a CUPS array that is freed right after the job is created, its only use.
    for (const auto& [cle, valeur] : options)
        n = cupsAddOption(cle.constData(), valeur.constData(), n, &o);
    const int travail = cupsCreateJob(CUPS_HTTP_DEFAULT, nom.constData(), titre.toUtf8().constData(), n, o);
    cupsFreeOptions(n, o);
    // Logs CUPS's English text and builds the French error from cupsLastError. It must run before
    // cupsCancelJob2, which would replace the last error.
    const auto refus = [&] {
        qWarning().noquote() << "Impression refusée par" << file << ":" << cupsLastErrorString();
        return echec(titre, file, refus_en_francais(cupsLastError()));
    };
    if (travail <= 0)
        throw refus();
    // Raw data skips the queue's filters, otherwise the data is announced as PDF; the final 1
    // marks this as the job's last document.
    bool envoye = cupsStartDocument(CUPS_HTTP_DEFAULT, nom.constData(), travail, titre.toUtf8().constData(),
                                    brut ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    // Written in 64 KiB pieces, stopping at the first refusal. For example, 150000 bytes go as
    // 65536, 65536 and 18928.
    for (qsizetype i = 0; envoye && i < donnees.size(); i += 65536)
        envoye = cupsWriteRequestData(CUPS_HTTP_DEFAULT, donnees.constData() + i,
                                      size_t(std::min<qsizetype>(65536, donnees.size() - i))) ==
                 HTTP_STATUS_CONTINUE;
    // The document is finished even after a failed write, so the request is closed before the job
    // is cancelled.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, nom.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE || !envoye) {
        const Erreur_Impression e = refus();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nom.constData(), travail, 0);
        throw e;
    }

    // A job that is done, held or stopped for good ends the wait; a pending one is judged at
    // its end, by the queue's state then (a queue may be paused a moment).
    QElapsedTimer montre;
    // Polls every 100 ms. Canceled, aborted and completed (the states from IPP_JSTATE_CANCELED up)
    // end the wait, and so does held. Pending, processing and stopped jobs are waited on until
    // attente_ms.
    montre.start();
    Etat_Travail t;
    for (;;) {
        t = lire_travail(file, travail);
        if (t.etat >= IPP_JSTATE_CANCELED || t.etat == IPP_JSTATE_HELD || montre.elapsed() >= attente_ms)
            break;
        QThread::msleep(100);
    }
    QString raison;
    // Pending and processing leave raison empty, so the queue's state alone decides whether this
    // is a failure.
    switch (t.etat) {
    case IPP_JSTATE_COMPLETED:
        return;
    case IPP_JSTATE_CANCELED:
        raison = QStringLiteral("le document a été annulé");
        break;
    case IPP_JSTATE_ABORTED:
        raison = QStringLiteral("le service d'impression l'a abandonné");
        break;
    case IPP_JSTATE_HELD:
        raison = QStringLiteral("le document a été mis en attente dans la file");
        break;
    case IPP_JSTATE_STOPPED:
        raison = QStringLiteral("le document a été arrêté dans la file");
        break;
    default:
        break;
    }
    // The queue is read once, after the wait; it either explains the job's end in brackets or
    // stands as the reason.
    const Etat_File_Impression etat = Lire_Etat_File(file);
    if (raison.isEmpty())
        raison = Empechement_File(etat);
    else if (const QString cause = Empechement_File(etat); !cause.isEmpty())
        raison += QStringLiteral(" (") + cause + QLatin1Char(')');
    if (raison.isEmpty())
        return; // printing, or waiting its turn behind others
    qWarning().noquote() << "Travail" << travail << "de" << file << "non imprimé :" << t.raisons.join(u',')
                         << etat.raisons.join(u',') << etat.message;
    // The job is cancelled so that it does not print later, once the cause is cleared, after the
    // cashier was told it failed.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, nom.constData(), travail, 0);
    throw echec(titre, file, raison);
}
