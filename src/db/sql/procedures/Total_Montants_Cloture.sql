CREATE PROCEDURE Total_Montants_Cloture(Exer_ID int)
BEGIN
  SET @Montant_Vente = 0, @Montant_Retour = 0, @Montant_Perte = 0, @Montant_Benefice = 0;
  SELECT IFNULL(SUM(VenteArticle_Table.PU * VenteArticle_Table.Quantite), 0),
         IFNULL(SUM((VenteArticle_Table.PU - VenteArticle_Table.Prix_Achat) * VenteArticle_Table.Quantite), 0)
    INTO @Montant_Vente, @Montant_Benefice
    FROM VenteArticle_Table, Vente_Table
    WHERE VenteArticle_Table.Vente_ID = Vente_Table.Vente_ID AND Vente_Table.Exercice_ID = Exer_ID;
  SELECT @Montant_Retour + IFNULL(SUM(RetourArticle_Table.PU * RetourArticle_Table.Quantite), 0),
         @Montant_Benefice - IFNULL(SUM((RetourArticle_Table.PU - RetourArticle_Table.Prix_Achat) * RetourArticle_Table.Quantite), 0)
    INTO @Montant_Retour, @Montant_Benefice
    FROM RetourArticle_Table, Retour_Table
    WHERE RetourArticle_Table.Retour_ID = Retour_Table.Retour_ID AND Retour_Table.Exercice_ID = Exer_ID;
  SELECT @Montant_Perte + IFNULL(SUM(PerteArticle_Table.Prix_Achat * PerteArticle_Table.Quantite), 0),
         @Montant_Benefice - IFNULL(SUM(PerteArticle_Table.Prix_Achat * PerteArticle_Table.Quantite), 0)
    INTO @Montant_Perte, @Montant_Benefice
    FROM PerteArticle_Table, Perte_Table
    WHERE PerteArticle_Table.Perte_ID = Perte_Table.Perte_ID AND Perte_Table.Exercice_ID = Exer_ID;
  SET @Montant_Total = @Montant_Vente - @Montant_Retour;
  UPDATE Exercice_Table SET Montant_Vente = @Montant_Vente, Montant_Retour = @Montant_Retour,
      Montant_Perte = @Montant_Perte, Montant_Benefice = @Montant_Benefice, Montant_Total = @Montant_Total
    WHERE Exercice_ID = Exer_ID;
END
