-- Secondary indexes of the shop database, for its look-ups and reports. Run after the
-- schema on a new database, and at every login on an existing one (an older database
-- gets them once); each statement stands on one line.
CREATE INDEX IF NOT EXISTS Code_Article ON Article_Table (Code_Article);
CREATE INDEX IF NOT EXISTS Article_Parent_ID ON Article_Table (Article_Parent_ID);
CREATE INDEX IF NOT EXISTS DateHeure ON Article_Table (DateHeure);
-- The inventory's close reads and writes only the counted articles: found at once, and only
-- their rows locked while the tills go on selling the others.
CREATE INDEX IF NOT EXISTS Quantite_Modified ON Article_Table (Quantite_Modified);
CREATE INDEX IF NOT EXISTS CodeBar ON Article_BC_Table (CodeBar);
CREATE INDEX IF NOT EXISTS Article_ID ON Article_BC_Table (Article_ID);
CREATE INDEX IF NOT EXISTS DateHeure ON Article_BC_Table (DateHeure);
CREATE INDEX IF NOT EXISTS Article ON lot_table (Article_ID);
CREATE INDEX IF NOT EXISTS Operation_Date ON Vente_Table (Operation_Date);
CREATE INDEX IF NOT EXISTS User_ID ON Vente_Table (User_ID);
CREATE INDEX IF NOT EXISTS Exercice_ID ON Vente_Table (Exercice_ID);
CREATE INDEX IF NOT EXISTS Client_ID ON Vente_Table (Client_ID);
CREATE INDEX IF NOT EXISTS DateHeure ON Vente_Table (DateHeure);
-- The history of one cashier: the sales of a period found from the index alone.
CREATE INDEX IF NOT EXISTS Date_Utilisateur ON Vente_Table (Operation_Date, User_ID);
-- The closing report reads a period's rows user by user: each user's rows of the period
-- found at once, rather than the user's rows of every period or the period's of every user.
CREATE INDEX IF NOT EXISTS Exercice_Utilisateur ON Vente_Table (Exercice_ID, User_ID);
-- The drawer leaves out the ledger rows that sales and returns wrote (their money is counted on
-- the document): each row of a period is looked up once in each.
CREATE INDEX IF NOT EXISTS Credit_ID ON Vente_Table (Credit_ID);
CREATE INDEX IF NOT EXISTS Vente_ID ON VenteArticle_Table (Vente_ID);
CREATE INDEX IF NOT EXISTS Article_ID ON VenteArticle_Table (Article_ID);
-- An article's movements and its last supplier take the lines of its packets too.
CREATE INDEX IF NOT EXISTS Article_Parent_ID ON VenteArticle_Table (Article_Parent_ID);
-- The history's sales tab and totals read every line of a period's sales: with all the
-- columns they use in the index, no line is fetched from the table.
CREATE INDEX IF NOT EXISTS Lignes_Historique ON VenteArticle_Table (Vente_ID, Article_ID, PU, Prix_Achat, Quantite, Article_Parent_ID, Packet_Quantite_Unitaire);
CREATE INDEX IF NOT EXISTS Operation_Date ON Retour_Table (Operation_Date);
CREATE INDEX IF NOT EXISTS User_ID ON Retour_Table (User_ID);
CREATE INDEX IF NOT EXISTS Exercice_ID ON Retour_Table (Exercice_ID);
CREATE INDEX IF NOT EXISTS DateHeure ON Retour_Table (DateHeure);
CREATE INDEX IF NOT EXISTS Exercice_Utilisateur ON Retour_Table (Exercice_ID, User_ID);
CREATE INDEX IF NOT EXISTS Credit_ID ON Retour_Table (Credit_ID);
CREATE INDEX IF NOT EXISTS Retour_ID ON RetourArticle_Table (Retour_ID);
CREATE INDEX IF NOT EXISTS Article_ID ON RetourArticle_Table (Article_ID);
CREATE INDEX IF NOT EXISTS Article_Parent_ID ON RetourArticle_Table (Article_Parent_ID);
CREATE INDEX IF NOT EXISTS Operation_Date ON Reception_Table (Operation_Date);
CREATE INDEX IF NOT EXISTS User_ID ON Reception_Table (User_ID);
CREATE INDEX IF NOT EXISTS Exercice_ID ON Reception_Table (Exercice_ID);
CREATE INDEX IF NOT EXISTS Fournisseur_ID ON Reception_Table (Fournisseur_ID);
CREATE INDEX IF NOT EXISTS DateHeure ON Reception_Table (DateHeure);
CREATE INDEX IF NOT EXISTS Reception_ID ON ReceptionArticle_Table (Reception_ID);
CREATE INDEX IF NOT EXISTS Article_ID ON ReceptionArticle_Table (Article_ID);
CREATE INDEX IF NOT EXISTS Article_Parent_ID ON ReceptionArticle_Table (Article_Parent_ID);
CREATE INDEX IF NOT EXISTS Operation_Date ON Perte_Table (Operation_Date);
CREATE INDEX IF NOT EXISTS User_ID ON Perte_Table (User_ID);
CREATE INDEX IF NOT EXISTS Exercice_ID ON Perte_Table (Exercice_ID);
CREATE INDEX IF NOT EXISTS DateHeure ON Perte_Table (DateHeure);
CREATE INDEX IF NOT EXISTS Perte_ID ON PerteArticle_Table (Perte_ID);
CREATE INDEX IF NOT EXISTS Article_ID ON PerteArticle_Table (Article_ID);
CREATE INDEX IF NOT EXISTS Article_Parent_ID ON PerteArticle_Table (Article_Parent_ID);
CREATE INDEX IF NOT EXISTS Personne ON Credit_Table (Type_Person_ID, Client_ID);
CREATE INDEX IF NOT EXISTS Operation_Date ON Credit_Table (Operation_Date);
CREATE INDEX IF NOT EXISTS User_ID ON Credit_Table (User_ID);
CREATE INDEX IF NOT EXISTS Exercice_ID ON Credit_Table (Exercice_ID);
CREATE INDEX IF NOT EXISTS DateHeure ON Credit_Table (DateHeure);
CREATE INDEX IF NOT EXISTS Exercice_Utilisateur ON Credit_Table (Exercice_ID, User_ID);
CREATE INDEX IF NOT EXISTS Nom ON Client_Table (Nom);
CREATE INDEX IF NOT EXISTS DateHeure ON Client_Table (DateHeure);
CREATE INDEX IF NOT EXISTS Nom ON Fournisseur_Table (Nom);
CREATE INDEX IF NOT EXISTS DateHeure ON Fournisseur_Table (DateHeure);
CREATE INDEX IF NOT EXISTS UserName ON User_Table (UserName);
-- The main window clears zero expiry dates each time it is activated: found through the
-- index instead of reading every article.
CREATE INDEX IF NOT EXISTS Peremption_Date ON Article_Table (Peremption_Date);
