-- The shop database in its current structure. Run inside an empty database, then index.sql.
-- Statements end with ";" at the end of a line; nothing else here may.

CREATE TABLE Article_Table (
  Article_ID int(11) NOT NULL AUTO_INCREMENT,
  Code_Article varchar(20) DEFAULT NULL,
  Code_Externe varchar(20) DEFAULT NULL,
  Designation varchar(250) DEFAULT NULL,
  Marque varchar(30) DEFAULT NULL,
  Intitule varchar(250) DEFAULT NULL,
  Contenance varchar(20) DEFAULT NULL,
  Unite_Contenance varchar(30) DEFAULT NULL,
  Nomenclature varchar(30) DEFAULT NULL,
  Famille_ID int(11) DEFAULT NULL,
  Famille_Article varchar(50) DEFAULT NULL,
  Fournisseur_ID int(11) DEFAULT NULL,
  Fournisseur varchar(50) DEFAULT NULL,
  Photo mediumblob DEFAULT NULL,
  Quantite double DEFAULT 0,
  Stock_Min int(11) DEFAULT 0,
  Prix_Achat double DEFAULT 0,
  Prix_Vente double DEFAULT 0,
  Prix_Detail double DEFAULT 0,
  Packet_Quantite_Unitaire double DEFAULT 0,
  Article_Parent_ID int(11) DEFAULT 0,
  Peremption_Date date DEFAULT NULL,
  Quantite_Theorique double DEFAULT 0,
  Quantite_Reelle double DEFAULT 0,
  Quantite_Modified int(11) DEFAULT 0,
  Quantite_Comptage double DEFAULT NULL,
  Supprime int(1) DEFAULT '0',
  BC_ID int(11) DEFAULT NULL,
  DateHeure varchar(24) DEFAULT NULL,
  PRIMARY KEY (Article_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE article_bc_table (
  BC_ID int(11) NOT NULL auto_increment,
  Article_ID int(11) default NULL,
  CodeBar varchar(15) default NULL,
  Intitule varchar(100) default NULL,
  Genre_ID int(11) default NULL,
  DateHeure varchar(24) default NULL,
  PRIMARY KEY  (BC_ID)
) ENGINE=InnoDB AUTO_INCREMENT=1094 DEFAULT CHARSET=latin1;

CREATE TABLE lot_table (
  Article_ID int(11) default NULL,
  Peremption_Date date default NULL,
  Prix_Achat double default NULL,
  Prix_Vente double default NULL,
  Quantite double default NULL,
  KEY Article (Article_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Vente_Table (
  Vente_ID int(11) NOT NULL AUTO_INCREMENT,
  Code_Vente varchar(20) DEFAULT NULL,
  User_ID int(11) DEFAULT NULL,
  Exercice_ID int(11) DEFAULT NULL,
  Operation_Date date DEFAULT NULL,
  Vente_Date datetime DEFAULT NULL,
  Client_ID int(11) DEFAULT 0,
  Client varchar(100) DEFAULT NULL,
  Montant_Total double DEFAULT 0,
  Montant_Recu double DEFAULT 0,
  Montant_Rendu double DEFAULT 0,
  Ancien_Credit_Client double DEFAULT '0',
  Nouveau_Credit_Client double DEFAULT '0',
  Credit_ID int(11) DEFAULT NULL,
  Verouille int(1) DEFAULT NULL,
  DateHeure varchar(24) DEFAULT NULL,
  PRIMARY KEY (Vente_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE VenteArticle_Table (
  Vente_ID int(11) DEFAULT NULL,
  Article_ID int(11) DEFAULT NULL,
  Quantite double DEFAULT NULL,
  PU double DEFAULT NULL,
  PU_Original double DEFAULT NULL,
  Prix_Achat double DEFAULT NULL,
  Article_Parent_ID int(11) DEFAULT 0,
  Packet_Quantite_Unitaire int(11) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Retour_Table (
  Retour_ID int(11) NOT NULL AUTO_INCREMENT,
  User_ID int(11) DEFAULT NULL,
  Exercice_ID int(11) DEFAULT NULL,
  Operation_Date date DEFAULT NULL,
  Retour_Date datetime DEFAULT NULL,
  Client_ID int(11) DEFAULT 0,
  Client varchar(100) DEFAULT NULL,
  Montant_Total double default NULL,
  Montant_Rembourse double default NULL,
  Ancien_Credit_Client double default NULL,
  Nouveau_Credit_Client double default NULL,
  Credit_ID int(11) default NULL,
  Verouille int(11) default NULL,
  DateHeure varchar(24) DEFAULT NULL,
  PRIMARY KEY (Retour_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE RetourArticle_Table (
  Retour_ID int(11) DEFAULT NULL,
  Article_ID int(11) DEFAULT NULL,
  Quantite double DEFAULT NULL,
  PU double DEFAULT NULL,
  Prix_Achat double DEFAULT NULL,
  Article_Parent_ID int(11) DEFAULT 0,
  Packet_Quantite_Unitaire int(11) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Reception_Table (
  Reception_ID int(11) NOT NULL AUTO_INCREMENT,
  User_ID int(11) DEFAULT NULL,
  Exercice_ID int(11) DEFAULT NULL,
  Fournisseur_ID int(11) DEFAULT 0,
  Fournisseur varchar(100) DEFAULT NULL,
  Total double DEFAULT NULL,
  Operation_Date date DEFAULT NULL,
  Reception_Date datetime DEFAULT NULL,
  DateHeure varchar(24) DEFAULT NULL,
  PRIMARY KEY (Reception_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE ReceptionArticle_Table (
  Reception_ID int(11) DEFAULT NULL,
  Article_ID int(11) DEFAULT NULL,
  Quantite double DEFAULT NULL,
  Prix_Vente double DEFAULT NULL,
  Prix_Achat double DEFAULT NULL,
  Article_Parent_ID int(11) DEFAULT 0,
  Packet_Quantite_Unitaire int(11) DEFAULT 0,
  Peremption_Date date DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Perte_Table (
  Perte_ID int(11) NOT NULL AUTO_INCREMENT,
  User_ID int(11) DEFAULT NULL,
  Exercice_ID int(11) DEFAULT NULL,
  Operation_Date date DEFAULT NULL,
  Perte_Date datetime DEFAULT NULL,
  DateHeure varchar(24) DEFAULT NULL,
  PRIMARY KEY (Perte_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE PerteArticle_Table (
  Perte_ID int(11) DEFAULT NULL,
  Article_ID int(11) DEFAULT NULL,
  Quantite double DEFAULT NULL,
  PU double DEFAULT NULL,
  Prix_Achat double DEFAULT NULL,
  Article_Parent_ID int(11) DEFAULT 0,
  Packet_Quantite_Unitaire int(11) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Exercice_Table (
  Exercice_ID int(11) NOT NULL AUTO_INCREMENT,
  Ouverture_Date datetime DEFAULT NULL,
  Ouverture_Montant double DEFAULT NULL,
  Cloture_Date date DEFAULT NULL,
  Cloture_Montant double DEFAULT NULL,
  Montant_Vente double DEFAULT NULL,
  Montant_Retour double DEFAULT NULL,
  Montant_Perte double DEFAULT NULL,
  Montant_Benefice double DEFAULT NULL,
  Montant_Total double DEFAULT NULL,
  PRIMARY KEY (Exercice_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Credit_Table (
  Credit_ID int(11) NOT NULL AUTO_INCREMENT,
  Exercice_ID int(11) DEFAULT NULL,
  User_ID int(11) DEFAULT NULL,
  Type_Person_ID int(11) DEFAULT NULL,
  Client_ID int(11) DEFAULT NULL,
  Type_ID int(11) DEFAULT NULL,
  Montant double DEFAULT NULL,
  Motif varchar(100) DEFAULT NULL,
  Operation_Date date DEFAULT NULL,
  `Date` datetime DEFAULT NULL,
  DateHeure varchar(24) DEFAULT NULL,
  PRIMARY KEY (Credit_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Client_Table (
  Client_ID int(11) NOT NULL AUTO_INCREMENT,
  Code_Client varchar(20) DEFAULT NULL,
  Nom varchar(100) DEFAULT NULL,
  Prenom varchar(50) DEFAULT NULL,
  Adresse varchar(200) DEFAULT NULL,
  Ville varchar(50) DEFAULT NULL,
  Wilaya varchar(50) DEFAULT NULL,
  Telephone varchar(50) DEFAULT NULL,
  Fax varchar(50) DEFAULT NULL,
  EMail varchar(100) DEFAULT NULL,
  Supprime int(1) DEFAULT '0',
  DateHeure varchar(25) DEFAULT NULL,
  PRIMARY KEY (Client_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Fournisseur_Table (
  Fournisseur_ID int(11) NOT NULL AUTO_INCREMENT,
  Code_Fournisseur varchar(20) DEFAULT NULL,
  Nom varchar(100) DEFAULT NULL,
  Adresse varchar(200) DEFAULT NULL,
  Ville varchar(50) DEFAULT NULL,
  Wilaya varchar(50) DEFAULT NULL,
  Telephone varchar(50) DEFAULT NULL,
  Fax varchar(50) DEFAULT NULL,
  EMail varchar(100) DEFAULT NULL,
  Supprime int(1) DEFAULT '0',
  DateHeure varchar(25) DEFAULT NULL,
  PRIMARY KEY (Fournisseur_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE User_Table (
  User_ID int NOT NULL AUTO_INCREMENT,
  Nom varchar(50) DEFAULT NULL,
  UserName varchar(50) DEFAULT NULL,
  PassWord varchar(255) DEFAULT NULL,
  Actif int(11) DEFAULT 1,
  Type_ID int(11) DEFAULT NULL,
  D1 int Default -1,
  D2 int Default -1,
  D3 int Default -1,
  D4 int Default -1,
  D5 int Default -1,
  D6 int Default -1,
  D7 int Default -1,
  D8 int Default -1,
  D9 int Default -1,
  D10 int Default -1,
  D11 int Default -1,
  D12 int Default -1,
  D13 int Default -1,
  D14 int Default -1,
  D15 int Default -1,
  D16 int Default -1,
  D17 int Default 0,
  Supprime int(1) DEFAULT '0',
  PRIMARY KEY (User_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE informations_personnelles_table (
  Raison_Sociale varchar(100) DEFAULT NULL,
  Adresse varchar(100) DEFAULT NULL,
  RC varchar(50) DEFAULT NULL,
  IDentFisc varchar(50) DEFAULT NULL,
  ART varchar(50) DEFAULT NULL,
  Wilaya_ID int(11) DEFAULT NULL,
  Ville varchar(50) DEFAULT NULL,
  Tel varchar(15) DEFAULT NULL,
  Fax varchar(15) DEFAULT NULL,
  Email varchar(50) DEFAULT NULL,
  Postal_Code varchar(6) DEFAULT NULL,
  Logo mediumblob DEFAULT NULL,
  Inventaire_Ouvert int(11) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE wilaya_table (
  Wilaya_ID int(11) NOT NULL,
  Wilaya_Nom varchar(50) DEFAULT NULL,
  PRIMARY KEY (Wilaya_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The tokens of the saves already committed: a save retried after its answer was lost finds
-- its token here and is not applied a second time.
CREATE TABLE jeton_table (
  Jeton varchar(40) NOT NULL,
  Operation_Date datetime DEFAULT NULL,
  PRIMARY KEY (Jeton)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- The closing report of each cash period, as the till printed it that evening.
CREATE TABLE rapport_cloture_table (
  Exercice_ID int(11) NOT NULL,
  Enregistrement datetime DEFAULT NULL,
  Contenu mediumtext,
  PRIMARY KEY (Exercice_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Sensitive actions (a validated sale reopened, a price changed at the counter, a history
-- line deleted, an owner movement, an inventory closed, a right changed), written in the
-- transaction of the action itself. Rows are only ever added.
CREATE TABLE journal_actions_table (
  Action_ID int(11) NOT NULL AUTO_INCREMENT,
  Exercice_ID int(11) DEFAULT NULL,
  User_ID int(11) DEFAULT NULL,
  Date_Action datetime DEFAULT NULL,
  Operation_Date date DEFAULT NULL,
  Action varchar(60) DEFAULT NULL,
  Document varchar(100) DEFAULT NULL,
  Avant varchar(255) DEFAULT NULL,
  Apres varchar(255) DEFAULT NULL,
  PRIMARY KEY (Action_ID),
  KEY Exercice (Exercice_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TRIGGER journal_actions_sans_modification BEFORE UPDATE ON journal_actions_table FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Le journal des actions ne se modifie pas';
CREATE TRIGGER journal_actions_sans_suppression BEFORE DELETE ON journal_actions_table FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Le journal des actions ne se supprime pas';

-- Which upgrade scripts this database already carries. A database created from this file
-- carries all of them, so no workstation ever replays one against it.
CREATE TABLE maj_appliquee_table (
  Script varchar(64) NOT NULL,
  DateHeure varchar(24) DEFAULT NULL,
  PRIMARY KEY (Script)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
INSERT INTO maj_appliquee_table (Script) VALUES ('Modify_Vente_Table'), ('Contenance_String'), ('MAJ_2891'), ('Ajout_Supprime_Article'), ('MAJ_1_4_4_1'), ('Modif_Annul_Vent'), ('Modifier_Retour_Table_Memo'), ('Vente_Par_Lots_Memo'), ('Montant_Total_Retour_Table_Memo'), ('Article_BC_Table_Memo'), ('Suppression_1_Memo'), ('Date1899_Memo'), ('User_Access_Memo'), ('User_Access16_Memo'), ('Credit_Memo'), ('Operation_Date_Memo'), ('Corriger_Operation_Date_Memo'), ('BC_ID_Type_ID_Memo'), ('Corriger_TotalArrivage_Memo'), ('Add_Suprime_Memo'), ('Adminstration_Memo'), ('Moteur_InnoDB'), ('Jeton_Table'), ('Rapport_Cloture_Table'), ('Journal_Actions_Table'), ('Quantite_Comptage'), ('Codes_Articles_Cle_EAN13');
