#pragma once

#include "Donnees.h"
#include "Filtre.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class Jeu_Resultats;

// A misuse of a result set that the user may still meet (an unknown query, field or sort
// order); the message is French and meant to be shown as it is.
class Erreur_Jeu_Resultats : public std::runtime_error {
public:
    explicit Erreur_Jeu_Resultats(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The queries of one window, by name ("ArticleProvider", "SearchProvider"...): a SQL text
// run on the reading connection, the visible rows of another result set (a search copy
// reads the window's main list that way), or any function that returns rows. Names ignore
// letter case.
class Registre_Requetes {
public:
    using Fournisseur = std::function<Donnees_Ptr()>;

    void definir_sql(const QString& nom, const QString& sql);
    void definir_copie(const QString& nom, Jeu_Resultats* source);
    void definir_fournisseur(const QString& nom, Fournisseur fournisseur);

    bool contient(const QString& nom) const;
    // The SQL text of a query given by definir_sql; empty for the other kinds.
    QString sql(const QString& nom) const;
    // Runs the query. Erreur_BDD from the server passes through; an unknown name raises
    // Erreur_Jeu_Resultats.
    Donnees_Ptr charger(const QString& nom) const;

private:
    struct Entree {
        QString sql;
        Fournisseur fournisseur;
    };
    QHash<QString, Entree> entrees_;
};

// The display text of a value: numbers through their display pattern (Formater_Nombre)
// when they have one, dates "DD/MM/YYYY", date-times "DD/MM/YYYY hh:mm:ss", NULL empty.
QString Texte_Affiche(const Donnees& donnees, int ligne, int champ, const QString& motif);

// In-memory rows loaded by one named query and then detached from the database: later
// changes in the database show only after a reload. The rows are shared read-only with
// the grids (Donnees_Ptr) and never written once shared: an edit writes to a copy that
// shares every column but the one written, then puts back only the edited row in the
// order and tests only it against the filter.
//
// Visible rows: the loaded rows that pass the filter (when it is switched on) and, for a
// detail, whose link fields equal those of the master's current row, in the current order.
// Every "numero" below is a 1-based position among the visible rows, 0 meaning "no row";
// every "indice" a 0-based one.
//
// Signals: lignes_remplacees when the visible rows change as a whole (load, close, filter,
// order, master moved, row added or removed), then ligne_courante_changee; ligne_modifiee
// when only the values of one visible row changed.
class Jeu_Resultats : public QObject {
    Q_OBJECT
public:
    explicit Jeu_Resultats(const QString& nom = {}, Registre_Requetes* registre = nullptr,
                           QObject* parent = nullptr);
    ~Jeu_Resultats() override;

    const QString& nom() const { return nom_; }
    void definir_registre(Registre_Requetes* registre) { registre_ = registre; }
    Registre_Requetes* registre() const { return registre_; }

    // --- Query and loading
    void attacher_requete(const QString& requete) { requete_ = requete; }
    void detacher_requete() { requete_.clear(); }
    const QString& requete() const { return requete_; } // empty when detached

    // Loads from the attached query when closed; an open set is left as it is.
    void ouvrir();
    // Loads from the attached query in every case. On failure the set is closed and the
    // error (Erreur_BDD, Erreur_Jeu_Resultats) goes to the caller. A filter that no longer
    // fits the loaded fields raises Erreur_Filtre, the rows loaded: while it is switched on
    // no row is visible, until a new filter is given or the filter is switched off.
    void charger();
    // Opens the set on rows held in memory (same rules as charger).
    void charger_donnees(Donnees_Ptr donnees);
    void fermer();
    bool est_ouvert() const { return ouvert_; }

    // --- Fields (known once open)
    int nb_champs() const;
    QString nom_champ(int champ) const;
    Type_Champ type_champ(int champ) const;
    int indice_champ(QStringView nom) const; // any letter case; -1 when absent
    // A field computed from the other fields of its row, at each load and after each edit
    // of the row. The function receives the rows and the row number.
    void ajouter_champ_calcule(const Champ& champ, std::function<QVariant(const Donnees&, int)> calcul);
    // A text field joining the texts of other fields, separated by `separateur` (a NULL
    // adds nothing but its separator). On text fields it is put together from their stored
    // and search forms as they are: a catalogue's titles cost no conversion at the load.
    void ajouter_champ_joint(const QString& nom, const QStringList& champs, QChar separateur);
    // The display pattern of a number field ("# ### ##0.00 DA"); empty for the plain text.
    void definir_format(const QString& champ, const QString& motif);
    QString format(int champ) const;

    // --- Rows and navigation
    int nb_lignes() const { return int(visibles_->size()); }
    int nb_lignes_chargees() const { return donnees_ ? donnees_->nb_lignes() : 0; }
    int numero() const { return courant_ + 1; }
    bool est_vide() const { return visibles_->empty(); }
    bool aller_a(int numero); // false (and nothing moves) when out of range
    bool premier();
    bool dernier();
    bool suivant();   // false on the last row
    bool precedent(); // false on the first row
    // Moves to the first visible row whose field equals the value; false when none.
    bool localiser(const QString& champ, const QVariant& valeur);

    // The current row: NULL, 0 or empty when there is none. An unknown field name raises
    // Erreur_Jeu_Resultats.
    bool est_nul(const QString& champ) const;
    QVariant valeur(const QString& champ) const;
    qint64 entier(const QString& champ) const;
    double reel(const QString& champ) const;
    QString texte(const QString& champ) const;
    QDate date(const QString& champ) const;
    QDateTime date_heure(const QString& champ) const;
    QByteArray binaire(const QString& champ) const;
    QString texte_affiche(const QString& champ) const;

    // Any visible row, by indice (0-based).
    QVariant valeur(int indice, const QString& champ) const;
    QString texte(int indice, const QString& champ) const;
    QString texte_affiche(int indice, int champ) const;
    int ligne_donnees(int indice) const; // its row in donnees()

    Donnees_Ptr donnees() const { return donnees_; }
    std::shared_ptr<const std::vector<int>> lignes_visibles() const { return visibles_; }
    // The visible rows as a block of their own (what a search copy loads).
    Donnees_Ptr copie_lignes_visibles() const;

    // --- Filter
    // Parses at once when the fields are known (else only the syntax is checked and the
    // fields at the next load). Erreur_Filtre leaves the previous filter in force.
    void definir_filtre(const QString& expression);
    const QString& filtre() const { return filtre_texte_; }
    void activer_filtre(bool actif);
    bool filtre_actif() const { return filtre_actif_; }
    void definir_options_filtre(Options_Filtre options);
    Options_Filtre options_filtre() const { return options_; }

    // --- Order
    struct Index_Tri {
        QString nom;
        QStringList champs;
        bool descendant = false;
        bool sans_casse = true; // texts ignore letter case (and accents)
    };
    // False, and nothing added, when the name exists or a field is unknown or cannot be
    // ordered (pictures). Indexes and the chosen order outlive closing and reloading.
    bool ajouter_index(const Index_Tri& index);
    bool contient_index(const QString& nom) const;
    QStringList noms_index() const;
    // "" for the order of the load. An unknown name raises Erreur_Jeu_Resultats.
    void selectionner_index(const QString& nom);
    const QString& index_courant() const { return index_courant_; }
    // Ascending order on fields separated by ";" ("Client_ID;Operation_Date"); replaces
    // the selected index. Empty for the order of the load.
    void trier_par(const QString& champs);
    const QString& ordre_champs() const { return ordre_champs_; }

    // --- Master and detail
    // Link fields, as lists separated by ";": this set's, then the master's.
    void definir_champs_lien(const QString& champs_detail, const QString& champs_maitre);
    // With a master, only the rows whose link fields equal those of the master's current
    // row are visible, and they follow the master as it moves; no master row, no row.
    void definir_maitre(Jeu_Resultats* maitre);
    Jeu_Resultats* maitre() const { return maitre_; }

    int tag() const { return tag_; }
    void definir_tag(int tag) { tag_ = tag; }

    // --- Editing in memory (the database is not touched)
    // Appends a row of NULLs (a detail's link fields take the master's values) and makes
    // it current when it is visible; returns its numero (0 when it is not visible).
    int ajouter_ligne();
    // Sets a field of the current row; false when there is none.
    bool definir_valeur(const QString& champ, const QVariant& valeur);
    // Removes the current row; the row after it (or before it, at the end) becomes current.
    bool supprimer_ligne();

signals:
    void lignes_remplacees();
    void ligne_courante_changee(int numero);
    void ligne_modifiee(int indice);
    void formats_changes();

private:
    int champ_exige(const QString& nom) const;
    int ligne_courante() const; // in donnees_, -1 when none
    void installer(Donnees_Ptr donnees);
    Donnees& modifiable();
    void calculer_champs(Donnees& d, int ligne) const;
    void remplir_champs_calcules(Donnees& d);
    void lier_filtre();
    void donnees_changees();
    void recalculer(std::initializer_list<int> lignes_a_garder, int indice_sinon = 0);
    const std::vector<int>& ordre();
    std::vector<int> champs_ordre(bool& descendant, bool& sans_casse) const;
    struct Comparateur;
    Comparateur comparateur() const;
    void trier(std::vector<int>& lignes) const;
    void replacer_ligne(int ligne);
    QString cle_lien(const Donnees& d, int ligne, const std::vector<int>& champs) const;
    QString cle_maitre() const;
    void suivre_maitre();
    void grouper(const std::vector<int>& ordre);
    std::vector<int> groupe(const QString& cle) const;
    void changer_courant(int indice);

    QString nom_;
    Registre_Requetes* registre_ = nullptr;
    QString requete_;
    bool ouvert_ = false;
    int tag_ = 0;

    Donnees_Ptr donnees_;
    std::shared_ptr<Donnees> propre_; // the same block as donnees_, when this set made it
    std::shared_ptr<const std::vector<int>> visibles_;
    int courant_ = -1;

    struct Champ_Calcule {
        Champ champ;
        std::function<QVariant(const Donnees&, int)> calcul;
        QStringList parties; // a joined field: the fields it joins
        QChar separateur;
        int indice = -1; // its field in donnees_
    };
    void ajouter_calcule(Champ_Calcule calcule);
    static bool remplir_champ_joint(Donnees& d, const Champ_Calcule& cc);
    std::vector<Champ_Calcule> calcules_;
    QHash<QString, QString> formats_; // upper-case field name -> pattern

    QString filtre_texte_;
    bool filtre_actif_ = false;
    bool filtre_refuse_ = false; // the filter did not fit the loaded fields: no row shows
    Options_Filtre options_;
    Filtre filtre_;

    std::vector<Index_Tri> index_;
    QString index_courant_;
    QString ordre_champs_;
    std::vector<int> ordre_;
    bool ordre_valide_ = false;
    struct Cle_Tri {
        int champ = 0;
        std::vector<quint64> prefixes; // texts: the first characters of each row's key
    };
    std::vector<Cle_Tri> cles_tri_;
    bool ordre_descendant_ = false;
    bool ordre_sans_casse_ = true;

    QStringList lien_detail_, lien_maitre_;
    QPointer<Jeu_Resultats> maitre_;
    std::vector<QMetaObject::Connection> connexions_maitre_;
    QHash<QString, std::vector<int>> groupes_; // link key -> rows in order
    // A link on one whole-number field (an article's, a client's ID): the rows grouped by
    // value, in order, one run per value, found through a table of (start, count).
    bool groupes_entiers_ = false;
    std::vector<int> lignes_groupees_;
    std::unordered_map<qint64, std::pair<int, int>> groupes_par_entier_;
    bool groupes_valides_ = false;
    QString cle_suivie_;
    bool cle_suivie_valide_ = false;
};
