-- First rows of a new shop database: the first user, the provinces, the shop's own row.
-- The first user can do everything; change the password after the first login.
INSERT INTO User_Table (Nom, UserName, PassWord, Actif, Type_ID, D1, D2, D3, D4, D5, D6, D7, D8, D9, D10, D11, D12, D13, D14, D15, D16, D17, Supprime)
  VALUES ('ADMINISTRATEUR', 'ADMIN', PASSWORD('admin'), 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0);

INSERT INTO informations_personnelles_table (Raison_Sociale, Adresse, Wilaya_ID, Ville, Inventaire_Ouvert)
  VALUES ('MON MAGASIN', '', 16, 'ALGER', 0);

INSERT INTO wilaya_table (Wilaya_ID, Wilaya_Nom) VALUES
  (1, 'Adrar'), (2, 'Chlef'), (3, 'Laghouat'), (4, 'Oum El Bouaghi'), (5, 'Batna'), (6, 'Béjaïa'),
  (7, 'Biskra'), (8, 'Béchar'), (9, 'Blida'), (10, 'Bouira'), (11, 'Tamanrasset'), (12, 'Tébessa'),
  (13, 'Tlemcen'), (14, 'Tiaret'), (15, 'Tizi Ouzou'), (16, 'Alger'), (17, 'Djelfa'), (18, 'Jijel'),
  (19, 'Sétif'), (20, 'Saïda'), (21, 'Skikda'), (22, 'Sidi Bel Abbès'), (23, 'Annaba'), (24, 'Guelma'),
  (25, 'Constantine'), (26, 'Médéa'), (27, 'Mostaganem'), (28, 'M''Sila'), (29, 'Mascara'), (30, 'Ouargla'),
  (31, 'Oran'), (32, 'El Bayadh'), (33, 'Illizi'), (34, 'Bordj Bou Arréridj'), (35, 'Boumerdès'), (36, 'El Tarf'),
  (37, 'Tindouf'), (38, 'Tissemsilt'), (39, 'El Oued'), (40, 'Khenchela'), (41, 'Souk Ahras'), (42, 'Tipaza'),
  (43, 'Mila'), (44, 'Aïn Defla'), (45, 'Naâma'), (46, 'Aïn Témouchent'), (47, 'Ghardaïa'), (48, 'Relizane'),
  (49, 'Timimoun'), (50, 'Bordj Badji Mokhtar'), (51, 'Ouled Djellal'), (52, 'Béni Abbès'), (53, 'In Salah'),
  (54, 'In Guezzam'), (55, 'Touggourt'), (56, 'Djanet'), (57, 'El M''Ghair'), (58, 'El Meniaa');
