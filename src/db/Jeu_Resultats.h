#pragma once

#include "Donnees.h"
#include "Erreur_Jeu_Resultats.h"
#include "Filtre.h"
#include "Formats_Colonnes.h"
#include "Groupes_Lien.h"
#include "Lignes_Editables.h"
#include "Ordre_Lignes.h"
#include "Registre_Requetes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// In-memory rows loaded by one named query and then detached from the database: later
// changes in the database show only after a reload. A result set puts together its parts,
// each with its own contract: the query it loads from (Registre_Requetes), the rows and
// their edits (Lignes_Editables, with the calculated fields), the display patterns
// (Formats_Colonnes), the order (Ordre_Lignes), the filter (Filtre) and the link to a
// master (Groupes_Lien). What it owns itself is the visible rows, the current row and the
// signals. After an edit only the edited row is put back in the order and tested against
// the filter.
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
    // of the row. The function receives the rows and the row number; `remplissage`, when
    // given, fills the whole column at a load with the same values (Champs_Calcules).
    void ajouter_champ_calcule(const Champ& champ, std::function<QVariant(const Donnees&, int)> calcul,
                               Champs_Calcules::Remplissage remplissage = {});
    // A text field joining the texts of other fields, separated by `separateur` (a NULL
    // adds nothing but its separator). On text fields it is put together from their stored
    // and search forms as they are: a catalogue's titles cost no conversion at the load.
    void ajouter_champ_joint(const QString& nom, const QStringList& champs, QChar separateur);
    // The display pattern of a number field ("# ### ##0.00 DA"); empty for the plain text.
    void definir_format(const QString& champ, const QString& motif);
    QString format(int champ) const;

    // --- Rows and navigation
    int nb_lignes() const { return int(visibles_->size()); }
    int nb_lignes_chargees() const { return lignes_->nb_lignes(); }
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

    Donnees_Ptr donnees() const { return lignes_.partage(); }
    std::shared_ptr<const std::vector<int>> lignes_visibles() const { return visibles_; }
    // The visible rows as a block of their own (what a search copy loads).
    Donnees_Ptr copie_lignes_visibles() const;

    // --- Filter
    // Parses at once when the fields are known (else only the syntax is checked and the
    // fields at the next load). Erreur_Filtre leaves the previous filter in force.
    void definir_filtre(const QString& expression);
    // The same, for a filter that the caller knows keeps only rows the filter in force keeps
    // (a search text grown by a letter): only the visible rows are tested. Where that cannot
    // hold (filter switched off or refused, a detail following its master) it is definir_filtre.
    void restreindre_filtre(const QString& expression);
    const QString& filtre() const { return filtre_texte_; }
    void activer_filtre(bool actif);
    bool filtre_actif() const { return filtre_actif_; }
    void definir_options_filtre(Options_Filtre options);
    Options_Filtre options_filtre() const { return options_; }

    // --- Order
    using Index_Tri = ::Index_Tri;
    // False, and nothing added, when the name exists or a field is unknown or cannot be
    // ordered (pictures). Indexes and the chosen order outlive closing and reloading.
    bool ajouter_index(const Index_Tri& index);
    bool contient_index(const QString& nom) const;
    QStringList noms_index() const;
    // "" for the order of the load. An unknown name raises Erreur_Jeu_Resultats.
    void selectionner_index(const QString& nom);
    const QString& index_courant() const { return ordre_.index_courant(); }
    // Ascending order on fields separated by ";" ("Client_ID;Operation_Date"); replaces
    // the selected index. Empty for the order of the load.
    void trier_par(const QString& champs);
    const QString& ordre_champs() const { return ordre_.ordre_champs(); }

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
    int ligne_courante() const; // in the rows, -1 when none
    void installer(Donnees_Ptr donnees);
    void lier_filtre();
    void donnees_changees();
    void recalculer(std::initializer_list<int> lignes_a_garder, int indice_sinon = 0);
    const std::vector<int>& ordre();
    void replacer_ligne(int ligne);
    QString cle_maitre() const;
    void suivre_maitre();
    void changer_courant(int indice);
    void champs_calcules_ajoutes();

    QString nom_;
    Registre_Requetes* registre_ = nullptr;
    QString requete_;
    bool ouvert_ = false;
    int tag_ = 0;

    Lignes_Editables lignes_;
    Formats_Colonnes formats_;
    Ordre_Lignes ordre_;
    Groupes_Lien groupes_;

    std::shared_ptr<const std::vector<int>> visibles_;
    int courant_ = -1;

    QString filtre_texte_;
    bool filtre_actif_ = false;
    bool filtre_refuse_ = false; // the filter did not fit the loaded fields: no row shows
    bool restreint_ = false;     // the next recalculation starts from the visible rows
    Options_Filtre options_;
    Filtre filtre_;

    QPointer<Jeu_Resultats> maitre_;
    std::vector<QMetaObject::Connection> connexions_maitre_;
    QString cle_suivie_;
    bool cle_suivie_valide_ = false;
};
